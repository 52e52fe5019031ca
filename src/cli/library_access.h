#pragma once
// The measurement library as the command line reaches it: the one --library names, or the user's
// own; its failures as CliFailure (EXIT_LIBRARY) with the texts of the chosen language.
#include "cli/cli_options.h"
#include "core/read_worker.h"
#include "library/library.h"
#include "records/identification.h"

#include <cstdio>
#include <memory>

namespace vx::cli {

// Opens the library; another program writing to it is waited for, and said so on `err`.
std::unique_ptr<library::Library> open_library(const CliOptions& options, std::FILE* err);

// A finished read of `instrument` into the library; returns what it added.
library::StoreResult store_read(library::Library& library, const records::Identification& instrument,
                                const core::ReadResult& result);

// Runs `work`, turning a LibraryError into CliFailure(EXIT_LIBRARY).
template <typename Work>
auto with_library_failures(const CliOptions& options, Work&& work) -> decltype(work());

[[noreturn]] void report_library_failure(const std::exception& failure, records::Language language);

template <typename Work>
auto with_library_failures(const CliOptions& options, Work&& work) -> decltype(work())
{
    try {
        return work();
    } catch (const std::exception& failure) {
        report_library_failure(failure, options.language);
    }
}

} // namespace vx::cli
