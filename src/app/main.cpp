// Vantrollix: the program with the instrument reached through hidapi.
#include "app/startup.h"
#include "comm/meter_locked_backend.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    // The meter lock keeps the window and vantrollix-cli from talking to the meter at once.
    return vx::app::run(app, [] { return vx::comm::with_meter_lock(vx::comm::make_hidapi_backend()); });
}
