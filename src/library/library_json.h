#pragma once
// The library as JSON and back: one object per record with the meter's identity, the record's
// number and name, when it was downloaded, and under "library" what carries it into another
// library (its raw bytes, the read's unit numbers and program, the note and tags). Other members
// (the table's cells) may sit beside them; reading ignores them.
//
// Reading checks a file as the program checks the meter's replies: wrong types, values out of
// range, arrays too long, a key twice, broken UTF-8 give LibraryError library_import_invalid
// naming the record and the fault, and nothing is stored.
#include "library/library.h"

#include <QString>

#include <functional>
#include <string>

namespace vx::library {

// More members of a record's object, without a leading comma (empty: none).
using MoreMembers = std::function<std::string(const StoredRecord&)>;

// The members this file writes for one record, from '{' up to, not including, the closing '}'.
std::string record_json(const StoredRecord& record);

// Writes every record the filter passes to `file`, replaced only once complete. Returns how
// many. Throws LibraryError library_write_failed when the file cannot be written.
std::int64_t export_json(Library& library, const RecordFilter& filter, Sort sort, const QString& file,
                         const MoreMembers& more = {});

struct ImportSummary {
    int reads = 0;
    int added = 0;
    int already = 0;
};

ImportSummary import_json(Library& library, const QString& file);

} // namespace vx::library
