#!/bin/sh
# Cross-compiles the Windows-only, Qt-free part of the platform layer (named mutex, device
# notification registration, reading WM_DEVICECHANGE broadcasts) with mingw-w64 and links a
# small console program from it, so a slip in that code shows up on Linux too.
# Usage: scripts/check-windows-build.sh [output-directory]
set -eu

root=$(cd "$(dirname "$0")/.." && pwd)
out=${1:-$(mktemp -d)}
cxx=${VX_MINGW_CXX:-x86_64-w64-mingw32-g++}

if ! command -v "$cxx" >/dev/null 2>&1; then
    echo "check-windows-build: $cxx not found (Debian package g++-mingw-w64-x86-64)" >&2
    exit 1
fi
mkdir -p "$out"

cat > "$out/win32_probe.cpp" <<'CPP'
// Calls every Windows-only entry point once, so the link proves the declarations match user32
// and kernel32.
#include "platform/device_broadcast.h"
#include "platform/win32_calls.h"

#include <cstdio>

int main()
{
    const bool other_copy = vx::platform::win32::instance_mutex_already_exists();
    void* notification = vx::platform::win32::register_hid_interface_notification(nullptr);
    vx::platform::win32::unregister_device_notification(notification);
    const auto filter = vx::platform::hid_interface_filter();
    std::printf("%d %u %s\n", other_copy ? 1 : 0, static_cast<unsigned>(filter[0]),
                vx::platform::read_device_path(filter.data()).c_str());
    return 0;
}
CPP

flags="-std=c++20 -Wall -Wextra -Wpedantic -Werror -I$root/src"
for source in "$root/src/platform/device_broadcast.cpp" "$root/src/platform/win32_calls.cpp" "$out/win32_probe.cpp"; do
    $cxx $flags -c "$source" -o "$out/$(basename "$source" .cpp).o"
done
$cxx -o "$out/win32_probe.exe" "$out/device_broadcast.o" "$out/win32_calls.o" "$out/win32_probe.o" \
    -static -luser32 -lkernel32
echo "check-windows-build: built $out/win32_probe.exe"
