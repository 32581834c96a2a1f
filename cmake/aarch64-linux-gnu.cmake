# Cross build for 64-bit ARM (phones' CPU) with Debian's cross compiler and the :arm64 builds of
# the libraries (scripts/setup --arm64). Programs and tests run through qemu (ctest does it).
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)
# Debian's multiarch folders: /usr/lib/aarch64-linux-gnu for libraries and their CMake files,
# /usr/include (and /usr/share) for the headers every architecture shares.
set(CMAKE_LIBRARY_ARCHITECTURE aarch64-linux-gnu)
set(ENV{PKG_CONFIG_PATH} "")
set(ENV{PKG_CONFIG_LIBDIR} "/usr/lib/aarch64-linux-gnu/pkgconfig:/usr/share/pkgconfig")
# The loader of the :arm64 libc (under /), not the cross compiler's older copy: the two mixed hang
# the first pthread_create under qemu.
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-aarch64-static -L /)
# ARM64 fuses a multiply and an add into one rounding wherever it can; x86-64's baseline has no
# fused instruction, so GCC never fuses there. Off here too, our arithmetic rounds the same on both
# and a replay recorded on one reaches the same moments on the other (Bullet and Detour are the
# system's builds and keep their own rounding).
set(CMAKE_C_FLAGS_INIT "-ffp-contract=off")
set(CMAKE_CXX_FLAGS_INIT "-ffp-contract=off")
