// run_page_check.mjs -- runs one page scenario in one browser engine; exit status 0 when the page behaved.
//
//   node run_page_check.mjs ENGINE SITE_DIR SCENARIO --replay SKYHOOK_REPLAY --font FONT_TABLE
//
// ENGINE is chromium, firefox or webkit; SITE_DIR the built page (build-web/site); SKYHOOK_REPLAY the
// desktop replay tool, whose headless frames the page's title screen must equal; FONT_TABLE the tool
// that prints the game's font.
import { execFileSync } from 'node:child_process';
import { existsSync } from 'node:fs';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { ENGINES } from './engines.mjs';
import { runScenario, SCENARIOS } from './page_checks.mjs';
import { Font } from './picture.mjs';

const SOURCE_DIR = resolve(dirname(fileURLToPath(import.meta.url)), '..', '..');
const USAGE = 'usage: node run_page_check.mjs ENGINE SITE_DIR SCENARIO --replay SKYHOOK_REPLAY --font FONT_TABLE\n' +
    `engines: ${Object.keys(ENGINES).join(', ')}\nscenarios: ${Object.keys(SCENARIOS).join(', ')}`;

async function main() {
    const [engine, site, scenario, replayFlag, replay, fontFlag, fontTable] = process.argv.slice(2);
    if (!ENGINES[engine] || !SCENARIOS[scenario] || !site || replayFlag !== '--replay' || !replay || fontFlag !== '--font' || !fontTable) {
        console.error(USAGE);
        return 2;
    }
    if (!existsSync(join(site, 'index.html'))) {
        console.error(`no page in ${site}: build it with ./web.sh --build-only`);
        return 1;
    }
    const font = new Font(execFileSync(fontTable, { encoding: 'utf8' }));
    await runScenario(engine, scenario, resolve(site), { sourceDir: SOURCE_DIR, replay: resolve(replay), font });
    console.log(`page.${engine}.${scenario}: passed`);
    return 0;
}

main().then((status) => process.exit(status), (error) => {
    console.error(`page check failed: ${error.message}`);
    process.exit(1);
});
