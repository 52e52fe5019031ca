#include "records/record_set.h"

namespace vx::records {
namespace {
// Three KR-20 records in a row are its three bands.
constexpr const char* KR20 = "KR-20";
constexpr const char* KR20_BANDS[] = {"UVC", "UVB", "UVA"};
} // namespace

std::string ProbeNamer::name(const std::string& key)
{
    const auto found = _probes->find(key);
    std::string name = found == _probes->end() ? std::string() : found->second;
    if (name != KR20) {
        _kr20_group = 0;
        return name;
    }
    const char* band = KR20_BANDS[_kr20_group % 3];
    ++_kr20_group;
    return name + "（" + band + "）";
}

Record decode_record(protocol::ByteView raw, std::string name, const FamilyProfile& family, ProbeNamer& probes,
                     std::uint32_t number)
{
    Record record{protocol::record_floats(raw), std::move(name), {}, {}, number};
    if (family.probe_slot) {
        record.probe_key = protocol::probe_key(raw, static_cast<std::size_t>(*family.probe_slot));
        record.probe_name = probes.name(record.probe_key);
    }
    return record;
}

void append_read(RecordSet& set, const std::vector<protocol::Bytes>& records, const std::vector<std::string>& names,
                 ProbeNamer& probes)
{
    set.mode_profile(); // no layout: nothing is added
    set.records.reserve(set.records.size() + records.size());
    for (std::size_t i = 0; i < records.size(); ++i) {
        std::string name = i < names.size() ? names[i] : std::string();
        const auto number = static_cast<std::uint32_t>(set.records.size() + 1);
        set.records.push_back(decode_record(records[i], std::move(name), *set.family, probes, number));
    }
}

} // namespace vx::records
