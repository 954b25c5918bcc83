# dependencies.sh -- installs the Debian packages the game needs to build, play and be tested, when missing.
# Sourced by ./play and ./check: install_missing PACKAGE...

install_missing() {
    local missing=()
    local package
    for package in "$@"; do
        if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
            missing+=("$package")
        fi
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    echo "Installing: ${missing[*]}"
    local sudo=""
    if [ "$(id -u)" -ne 0 ]; then
        sudo="sudo"
    fi
    $sudo apt-get update -qq
    # Another install on the same machine holds the package lock for a while: wait for it rather than fail.
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends \
        -o DPkg::Lock::Timeout=900 "${missing[@]}"
}

# What building and running the game needs.
PLAY_PACKAGES=(build-essential cmake pkg-config libsdl2-dev libsdl2-mixer-dev libpng-dev zlib1g-dev)
# What the tests need on top: GoogleTest, the asset generator, a virtual X server and the tools that drive
# it, readelf for the hardening check, and clang with libFuzzer for the fuzz runs.
CHECK_PACKAGES=(libgtest-dev libgmock-dev python3 xvfb xdotool x11-utils x11-apps imagemagick binutils clang-14 libclang-rt-14-dev llvm-14)
# What the Wayland checks need on top: the two compositors, XWayland, grim to read sway's output, the
# title bar SDL draws through libdecor where the compositor draws none (Weston), and Mesa's EGL with its
# software driver, through which SDL's renderer shows the game's frame there.
CHECK_PACKAGES+=(weston sway grim xwayland libdecor-0-0 libdecor-0-plugin-1-cairo libegl1 libegl-mesa0 libgles2
                 libgl1-mesa-dri)

# What the page checks and the web budgets need on top of the web build: Debian's Chromium and Firefox ESR,
# and WebKitGTK's MiniBrowser with its WebDriver, which wants an X server (Xvfb), and xdotool to hold a key
# down there (WebDriver cannot make a held key repeat); PulseAudio gives Firefox and WebKit somewhere to
# play sound (started by tools/sound_server.py, in Python), and pacat keeps its null sink awake. All driven
# from Node through the npm modules locked in tests/page/package-lock.json.
PAGE_PACKAGES=(chromium firefox-esr webkit2gtk-driver pulseaudio pulseaudio-utils python3 xvfb xdotool)
# The npm modules locked in FOLDER/package-lock.json, into FOLDER/node_modules: install_node_modules FOLDER
install_node_modules() {
    command -v npm >/dev/null || install_missing npm
    # Again whenever the lock file has changed since the modules were installed.
    [ "$1/node_modules/.package-lock.json" -nt "$1/package-lock.json" ] || npm ci --prefix "$1" --no-audit --no-fund
}
# The modules that drive the browsers for the page checks, and ESLint for the JavaScript lint.
install_page_modules() { install_node_modules tests/page; }
install_lint_modules() { install_node_modules tools/lint; }

# What the browser build needs (./web.sh, and ./check, which builds the page): Emscripten and the Node it runs
# on with its acorn module, dpkg-dev to unpack Debian's zlib and libpng sources, Python
# to serve the page, and zip for the game portals' zip. (npm comes with the page checks' modules, above.)
WEB_PACKAGES=(cmake make emscripten nodejs node-acorn dpkg-dev python3 zip)
# What ./package.sh needs on top of building: dpkg-shlibdeps (dpkg-dev) and file, which CPack uses to find the executables.
PACKAGE_PACKAGES=(dpkg-dev file)
# What the package and desktop checks need on top: the package itself, its validators, a manual page
# reader and a window manager for fullscreen, with the X library the checks query it through.
CHECK_PACKAGES+=("${PACKAGE_PACKAGES[@]}" lintian desktop-file-utils appstream man-db groff-base openbox python3-xlib)
# Google Benchmark: ./check compiles the measurement programs that ./bench.sh runs.
CHECK_PACKAGES+=(libbenchmark-dev)
# What ./bench.sh needs on top to measure the sound on the desktop: the sound servers the game meets, each
# started privately with a null sink whose monitor parec records (tools/sound_server.py): PulseAudio, and
# PipeWire with its session manager, its PulseAudio server and a session bus for the manager (the X server,
# XTest through python3-xlib and xdotool are above).
BENCH_PACKAGES=(pulseaudio pulseaudio-utils pipewire pipewire-bin pipewire-pulse wireplumber dbus-daemon)

# What ./windows.sh needs: Debian's mingw-w64 cross compilers (the -posix threading variants) and tools,
# icotool for the .exe's icon, dpkg-dev to unpack the libraries' sources, and zip.
WINDOWS_PACKAGES=(cmake make g++-mingw-w64-x86-64-posix mingw-w64-tools icoutils dpkg-dev zip)
# What the Windows checks need on top: Wine and the mingw-w64 objdump to read the .exe back (the window
# checks' X server, window manager and tools are already above).
WINDOWS_CHECK_PACKAGES=(wine64 wine binutils-mingw-w64-x86-64 icoutils)
CHECK_PACKAGES+=("${WINDOWS_CHECK_PACKAGES[@]}")

# What ./portable.sh needs: mmdebstrap for its Debian 11 build root, patchelf to let the machine's CMake
# run in there, dpkg-dev to unpack the libraries' sources, and gzip for the tarball.
PORTABLE_PACKAGES=(mmdebstrap patchelf cmake dpkg-dev gzip)
# What the portable checks need on top: readelf, the menu entry's validator, a sound server with a null sink
# and its recorder (the X server and its tools are above).
CHECK_PACKAGES+=("${PORTABLE_PACKAGES[@]}" binutils desktop-file-utils pulseaudio pulseaudio-utils)
