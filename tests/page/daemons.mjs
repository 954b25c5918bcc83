// daemons.mjs -- the private helpers a browser may need on a machine with no display and no sound card: an X server and a sound server that plays into nothing.
//
// Each test starts its own and stops it at the end, so tests running side by side never share one.
import { spawn } from 'node:child_process';
import { rmSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { setTimeout as sleep } from 'node:timers/promises';

const START_DEADLINE_MS = 30000;
const SOUND_SERVER = join(dirname(fileURLToPath(import.meta.url)), '..', '..', 'tools', 'sound_server.py');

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

// A private PulseAudio with a null sink (48 kHz, kept awake as a sound card would keep it), started by the
// benchmarks' own helper, tools/sound_server.py, in a folder of its own. Resolves to { server: 'unix:PATH',
// close }: a browser started with PULSE_SERVER set to server plays into it.
export async function startNullSoundServer() {
    const child = spawn('python3', [SOUND_SERVER, '--kind', 'pulseaudio', '--rate', '48000'],
                        { stdio: ['pipe', 'pipe', 'pipe'] });
    let said = '';
    let errors = '';
    child.stderr.on('data', (data) => { errors += data; });
    const close = async () => {
        // It ends itself, servers and all, once its standard input closes; SIGTERM after that.
        child.stdin.end();
        await stopper(child)();
    };
    const address = await new Promise((resolve, reject) => {
        const timer = setTimeout(() => reject(new Error(`the sound server did not start within ${START_DEADLINE_MS / 1000} s`)),
                                 START_DEADLINE_MS);
        child.stdout.on('data', (data) => {
            said += data;
            if (!said.includes('\n')) return;
            clearTimeout(timer);
            resolve(said.trim());
        });
        child.once('error', (error) => {
            clearTimeout(timer);
            reject(new Error(`the sound server could not be started (${error.message}); install python3`));
        });
        child.once('exit', (status) => {
            clearTimeout(timer);
            reject(new Error(`the sound server stopped at once (status ${status}): ${errors.trim()}`));
        });
    }).catch(async (error) => {
        await close();
        throw error;
    });
    return { server: address, close };
}
