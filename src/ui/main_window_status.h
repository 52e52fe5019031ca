#pragma once
// The connection state in words, shown beside the LED and given to screen readers as its name.
#include "ui/ui_texts.h"

#include <QString>

#include <string>
#include <vector>

namespace vx::ui {

enum class Connection {
    no_meter,          // nothing with the meter's USB ids is plugged in
    permission_denied, // plugged in, but its hidraw node may not be opened by this user
    identifying,       // opened, the key information is being read
    ready,             // identified: `family` and `serial` are known
    refused,           // identification failed; `reason` says why
    reading,           // records are being read: `done` of `total`
};

struct ConnectionStatus {
    Connection state = Connection::no_meter;
    int family = 0;
    QString serial;
    QString reason;
    long long done = 0;
    long long total = 0;

    static ConnectionStatus of(Connection state)
    {
        ConnectionStatus status;
        status.state = state;
        return status;
    }
    static ConnectionStatus ready_as(int family, QString serial)
    {
        ConnectionStatus status = of(Connection::ready);
        status.family = family;
        status.serial = std::move(serial);
        return status;
    }
    static ConnectionStatus refused_for(QString reason)
    {
        ConnectionStatus status = of(Connection::refused);
        status.reason = std::move(reason);
        return status;
    }
};

// The sentence for the status line.
QString status_text(const ConnectionStatus& status, Language language);
// The LED's state alone: "connected" or "not connected", for its accessible name.
QString led_text(bool on, Language language);

// True when one of `paths` is a device node that exists but that this process may not both read
// and write: the meter is present and only its permissions keep it closed.
bool node_access_denied(const std::vector<std::string>& paths);

} // namespace vx::ui
