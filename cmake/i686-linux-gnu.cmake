# Cross build for 32-bit x86 Linux with Debian's i686 cross compiler and the i386 libraries
# multiarch installs beside the native ones (tools/ensure-cross-packages.sh i386): the check
# that the code builds and works where long and pointers are 32 bits wide, as on older phones.
# The programs run on the x86-64 machine itself.
#   cmake -S . -B build/i386 -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/i686-linux-gnu.cmake
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR i686)

set(CMAKE_C_COMPILER i686-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER i686-linux-gnu-g++)
# Floating point in SSE registers, rounded to float and double at every step, as on x86-64 and
# as the 32-bit x86 phones' ABI (which requires SSSE3) does, not in the x87 unit's wider
# registers.
set(CMAKE_C_FLAGS_INIT "-msse2 -mfpmath=sse")
set(CMAKE_CXX_FLAGS_INIT "-msse2 -mfpmath=sse")

set(CMAKE_LIBRARY_ARCHITECTURE i386-linux-gnu)
set(CMAKE_IGNORE_PATH /usr/lib/x86_64-linux-gnu /lib/x86_64-linux-gnu)
set(PKG_CONFIG_EXECUTABLE i686-linux-gnu-pkg-config CACHE FILEPATH "pkg-config for i386")
