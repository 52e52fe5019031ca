// Vantrollix: the program with the instrument reached through hidapi.
#include "app/startup.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    return vx::app::run(app, [] { return vx::comm::make_hidapi_backend(); });
}
