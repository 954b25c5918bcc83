#!/usr/bin/env bash
# web_budgets.sh -- builds the page and measures its budgets in headless Chromium, with Firefox ESR's first frame beside them (called by ./bench.sh).
#
#   bench/web_budgets.sh [--repetitions N]
set -euo pipefail
cd "$(dirname "$0")/.."
source tools/dependencies.sh
install_missing "${PAGE_PACKAGES[@]}"
install_page_modules
./web.sh --build-only >/dev/null
exec node bench/web_measure.mjs build-web/site "$@"
