// launch.mjs -- Debian's Chromium and Firefox ESR started through puppeteer-core, each with a fresh profile of its own.
//
// Shared by the page checks and the web benchmark. The browsers are the ones installed by apt; nothing
// here downloads a browser.
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import puppeteer from 'puppeteer-core';
import { startNullSoundServer } from './daemons.mjs';

export const CHROMIUM = process.env.SKYHOOK_CHROMIUM || '/usr/bin/chromium';
export const FIREFOX = process.env.SKYHOOK_FIREFOX || '/usr/bin/firefox-esr';

// Flags for a root user on a machine with no network, no GPU and no display: no sandbox (root), no
// calls home (their connections would be refused, many at a time), software drawing.
const CHROMIUM_FLAGS = [
    '--headless=new',
    '--no-sandbox',
    '--disable-gpu',
    '--disable-quic',
    '--no-first-run',
    '--disable-background-networking',
    '--disable-component-update',
    '--disable-sync',
    // Screenshots in the page's own colours, whatever the machine's colour profile.
    '--force-color-profile=srgb',
];

// Firefox's settings for the same machine: no calls home, no first-run pages, screenshots in the page's
// own colours.
const FIREFOX_PREFERENCES = {
    'app.update.enabled': false,
    'browser.shell.checkDefaultBrowser': false,
    'browser.startup.homepage_override.mstone': 'ignore',
    'datareporting.policy.dataSubmissionEnabled': false,
    'toolkit.telemetry.reportingpolicy.firstRun': false,
    'network.captive-portal-service.enabled': false,
    'network.connectivity-service.enabled': false,
    'gfx.color_management.mode': 0,
};

// Starts a browser with a profile folder that is removed again on close. Resolves to { browser, close }.
async function launch(prefix, options, extraClose = async () => {}) {
    const profile = mkdtempSync(join(tmpdir(), prefix));
    let browser;
    try {
        browser = await puppeteer.launch({ userDataDir: profile, defaultViewport: null, protocolTimeout: 120000, ...options });
    } catch (error) {
        rmSync(profile, { recursive: true, force: true });
        await extraClose();
        throw error;
    }
    return {
        browser,
        close: async () => {
            await browser.close().catch(() => {});
            rmSync(profile, { recursive: true, force: true });
            await extraClose();
        },
    };
}

// Chromium, headless. It plays sound into a stand-in of its own.
export function startChromium(extraFlags = []) {
    return launch('skyhook-chromium-', {
        executablePath: CHROMIUM,
        headless: false, // the flags above say --headless=new themselves
        args: [...CHROMIUM_FLAGS, ...extraFlags],
    });
}

// Firefox ESR, headless, with a sound server of its own: with none, its AudioContext never runs.
export async function startFirefox() {
    const sound = await startNullSoundServer();
    return launch('skyhook-firefox-', {
        browser: 'firefox',
        executablePath: FIREFOX,
        headless: true,
        extraPrefsFirefox: FIREFOX_PREFERENCES,
        env: { ...process.env, PULSE_SERVER: sound.server },
    }, sound.close);
}
