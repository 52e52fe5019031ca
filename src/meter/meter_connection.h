#pragma once
// The meter as the window, the spectral dialog and the command line reach it: the one transport
// of the process and the device on it, the supervision of the connection (when the meter is
// opened and identified, how failed identifications are reported), the identified meter's
// context (identity with its serial number, family, mode, unit numbers), held here once, and its
// read. No widget: the window and its page are views of it, through its signals.
#include "comm/hid_backend.h"
#include "comm/linker_usb.h"
#include "config/tables.h"
#include "core/read_worker.h"
#include "core/spectral_device.h"
#include "records/identification.h"
#include "records/read.h"

#include <QObject>

#include <functional>

#include <memory>
#include <optional>
#include <string>

namespace vx::meter {

class MeterConnection : public QObject {
    Q_OBJECT
public:
    MeterConnection(std::shared_ptr<comm::HidBackend> backend, config::ModelTable models, QObject* parent = nullptr);
    ~MeterConnection() override;

    // Supervision, one step: a present meter that is not ready (and not refused while it stays
    // plugged in) is opened and identified; an absent one is forgotten and its failures with it.
    // A step that starts while one runs (inside a message box of the last) returns at once.
    void poll();
    // A device-change arrival: lifts a refusal, so that the next poll tries again.
    void arrival();
    // A device-change removal: forgets the meter at once.
    void removal();
    // No more exchanges: the transport is closed (the window closes).
    void close() noexcept;

    // The open meter identified (the command line opens it itself), its context kept and
    // announced as a poll announces it; throws InitializationError.
    const records::Identification& identify();

    // Identified and not forgotten since. A failed transfer leaves it so until the next poll.
    bool ready() const { return _ready; }
    // The identified meter's context; null while there is none.
    const records::Identification* meter() const { return _meter ? &*_meter : nullptr; }
    // The identified family, or null.
    const records::FamilyProfile* family() const { return _meter ? _meter->family : nullptr; }
    // A read brings the meter's unit numbers and mode as they are now.
    void adopt_read(const core::ReadResult& result);

    // What happens with every read that succeeded and was not cancelled, on the thread that read
    // it, before its result is handed on: the program keeps it in the measurement library. The
    // keeper reports its own failures; a read never fails because of it.
    using ReadKeeper = std::function<void(const records::Identification& meter, const core::ReadResult& result)>;
    void keep_reads(ReadKeeper keeper) { _keeper = std::move(keeper); }

    // The read's work for the pool: the stages for `family`, on this connection's device, then
    // the keeper.
    core::ReadWorker::Work read_work(const records::FamilyProfile& family);
    // The whole read of the identified meter on the calling thread, as the window's read runs it.
    records::RecordSet read(const config::ProbeTable& probes, const core::ReadWorker::Cancelled& cancelled = {},
                            const core::ReadWorker::Report& report = {});

    core::SpectralDevice& device() { return _device; }
    comm::LinkerUSB& transport() { return _transport; }
    comm::HidBackend& backend() { return *_backend; }
    const config::ModelTable& models() const { return _models; }

signals:
    // An identification starts; nothing answers until it has ended.
    void identifying();
    // meter() holds the newly identified meter.
    void identified();
    // The meter is forgotten: closed, not ready, no context.
    void forgotten();
    // No meter is plugged in: a poll found none, or it was removed.
    void absent();
    // An identification failed. `tell`: the policy says the user hears of it now (a refusal at
    // once, other failures once at the third in a row); `settled`: it is no longer retried
    // silently (a refusal, or the third failure and on).
    void failed(const records::InitializationError& error, bool tell, bool settled);
    // Another program holds the meter; `tell` the first time in a run of such polls.
    void in_use(const std::string& holder, bool tell);

private:
    void initialize();
    void initialization_failed(const records::InitializationError& error);
    void disconnect();

    std::shared_ptr<comm::HidBackend> _backend;
    comm::LinkerUSB _transport;
    core::SpectralDevice _device;
    config::ModelTable _models;
    std::optional<records::Identification> _meter;
    ReadKeeper _keeper;

    bool _busy = false;
    bool _ready = false;
    int _init_failures = 0;        // since the last success or the last poll without a meter
    bool _failure_notified = false; // the retryable failures of this run were told
    bool _blocked_present = false;  // refused: no attempt while the meter stays plugged in
    bool _in_use_notified = false;
};

} // namespace vx::meter
