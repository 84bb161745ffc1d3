# Cross build for 64-bit ARM Linux (the phones' CPU) with Debian's aarch64 cross compiler and
# the arm64 libraries multiarch installs beside the native ones (tools/ensure-cross-packages.sh):
#   cmake -S . -B build/arm64 -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/aarch64-linux-gnu.cmake
# Test programs run through qemu's user-mode emulator: CTest and test discovery prefix them with
# CMAKE_CROSSCOMPILING_EMULATOR, and the tests that start the program themselves do the same.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)

set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)

# Libraries from /usr/lib/aarch64-linux-gnu, headers from /usr/include (shared by every
# architecture) and its aarch64-linux-gnu folder; the host's own libraries are never taken.
set(CMAKE_LIBRARY_ARCHITECTURE aarch64-linux-gnu)
set(CMAKE_IGNORE_PATH /usr/lib/x86_64-linux-gnu /lib/x86_64-linux-gnu)
set(PKG_CONFIG_EXECUTABLE aarch64-linux-gnu-pkg-config CACHE FILEPATH "pkg-config for arm64")

# The arm64 dynamic loader and libraries are installed at their multiarch places, so qemu
# needs no separate root.
find_program(ROLLVEX_QEMU_AARCH64 qemu-aarch64 REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR "${ROLLVEX_QEMU_AARCH64}")
