// daemons.mjs -- the private helpers a browser may need on a machine with no display and no sound card: an X server and a sound server that plays into nothing.
//
// Each test starts its own and stops it at the end, so tests running side by side never share one.
import { spawn } from 'node:child_process';
import { existsSync, mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { setTimeout as sleep } from 'node:timers/promises';

const START_DEADLINE_MS = 30000;

// Stops a started daemon and waits for it to be gone.
function stopper(child, folder) {
    return async () => {
        if (child.exitCode === null && child.signalCode === null) {
            const gone = new Promise((done) => child.once('exit', done));
            child.kill('SIGTERM');
            await Promise.race([gone, sleep(5000)]);
            if (child.exitCode === null && child.signalCode === null) child.kill('SIGKILL');
        }
        if (folder) rmSync(folder, { recursive: true, force: true });
    };
}

// Xvfb on a display number it picks itself. Resolves to { display: ':N', close }.
export function startXvfb(width = 1600, height = 1400) {
    const child = spawn('Xvfb', ['-displayfd', '3', '-screen', '0', `${width}x${height}x24`, '-nolisten', 'tcp', '-nocursor'],
                        { stdio: ['ignore', 'ignore', 'pipe', 'pipe'] });
    let errors = '';
    child.stderr.on('data', (data) => { errors += data; });
    return new Promise((resolve, reject) => {
        let said = '';
        const timer = setTimeout(() => {
            child.kill('SIGKILL');
            reject(new Error(`Xvfb did not start within ${START_DEADLINE_MS / 1000} s: ${errors.trim()}`));
        }, START_DEADLINE_MS);
        child.stdio[3].on('data', (data) => {
            said += data;
            if (!said.includes('\n')) return;
            clearTimeout(timer);
            resolve({ display: `:${said.trim()}`, close: stopper(child) });
        });
        child.once('error', (error) => {
            clearTimeout(timer);
            reject(new Error(`Xvfb could not be started (${error.message}); install xvfb`));
        });
        child.once('exit', (status) => {
            clearTimeout(timer);
            reject(new Error(`Xvfb stopped at once (status ${status}): ${errors.trim()}`));
        });
    });
}

// PulseAudio with a null sink, listening on a socket in a folder of its own. Resolves to
// { server: 'unix:PATH', close }: a browser started with PULSE_SERVER set to server plays into it.
export async function startNullSoundServer() {
    const folder = mkdtempSync(join(tmpdir(), 'skyhook-pulse-'));
    const socket = join(folder, 'native');
    const child = spawn('pulseaudio', ['--daemonize=no', '--exit-idle-time=-1', '-n', '--disallow-exit',
                                       '--load=module-null-sink sink_name=nullsink',
                                       `--load=module-native-protocol-unix auth-anonymous=1 socket=${socket}`],
                        { stdio: ['ignore', 'ignore', 'pipe'],
                          env: { ...process.env, XDG_RUNTIME_DIR: folder, HOME: folder, PULSE_STATE_PATH: folder } });
    let errors = '';
    child.stderr.on('data', (data) => { errors += data; });
    const failed = new Promise((resolve) => {
        child.once('error', (error) => resolve(`could not be started (${error.message}); install pulseaudio`));
        child.once('exit', (status) => resolve(`stopped at once (status ${status}): ${errors.trim()}`));
    });
    const end = Date.now() + START_DEADLINE_MS;
    while (!existsSync(socket)) {
        const problem = await Promise.race([failed, sleep(50).then(() => null)]);
        if (problem || Date.now() > end) {
            await stopper(child, folder)();
            throw new Error(`PulseAudio ${problem || `made no socket within ${START_DEADLINE_MS / 1000} s`}`);
        }
    }
    // The null sink wakes only as often as its streams ask: with none, every 2 s, so a browser's new
    // stream could wait that long for its first request and its AudioContext that long to run. A silent
    // stream asking for 10 ms keeps it waking as a sound card's driver would.
    const keeper = spawn('pacat', [`--server=unix:${socket}`, '--playback', '--latency-msec=10', '--raw',
                                   '--format=s16le', '--rate=48000', '--channels=2', '/dev/zero'],
                         { stdio: ['ignore', 'ignore', 'ignore'] });
    keeper.once('error', (error) => console.error(`pacat could not be started (${error.message}): sound may start late; ` +
                                                 'install pulseaudio-utils'));
    const stopServer = stopper(child, folder);
    const stopKeeper = stopper(keeper);
    return { server: `unix:${socket}`, close: async () => { await stopKeeper(); await stopServer(); } };
}
