#include "export/export_error.h"

#include "xls/workbook.h"

#include <exception>

namespace vx::exports {

void rethrow_as_export_error(const std::string& file)
{
    try {
        throw;
    } catch (const xls::XlsError& e) {
        std::throw_with_nested(ExportError(e.what())); // already names the file
    } catch (const std::exception& e) {
        std::throw_with_nested(ExportError("cannot write " + file + ": " + e.what()));
    } catch (...) {
        std::throw_with_nested(ExportError("cannot write " + file));
    }
}

} // namespace vx::exports
