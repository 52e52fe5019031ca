// Vantrollix: the program with the instrument reached through hidapi.
#include "app/command_line.h"
#include "app/startup.h"
#include "comm/meter_locked_backend.h"

#include <QApplication>

#include <hidapi.h>

#include <string>

int main(int argc, char** argv)
{
    const std::string hid_library = std::string("hidapi ") + hid_version_str();
    // --help and --version need no display, so they are answered before the application starts.
    if (const auto status = vx::app::answer_command_line(argc, argv, hid_library))
        return *status;
    QApplication app(argc, argv);
    // The meter lock keeps the window and vantrollix-cli from talking to the meter at once.
    return vx::app::run(
        app, [] { return vx::comm::with_meter_lock(vx::comm::make_hidapi_backend()); }, {}, hid_library);
}
