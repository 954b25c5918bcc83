import { startChromium } from './launch.mjs';
import { serveFolder } from './serve.mjs';
const site = await serveFolder(process.argv[2]);
const b = await startChromium();
const totals = new Map();
for (let i = 0; i < 6; i++) {
  const ctx = await b.browser.createBrowserContext();
  const page = await ctx.newPage();
  const cdp = await page.createCDPSession();
  await cdp.send('Profiler.enable');
  await cdp.send('Profiler.setSamplingInterval', { interval: 100 });
  const done = new Promise((r) => cdp.once('Profiler.consoleProfileFinished', (e) => r(e.profile)));
  await page.evaluateOnNewDocument(() => {
    console.profile('s');
    const put = CanvasRenderingContext2D.prototype.putImageData;
    let first = true;
    CanvasRenderingContext2D.prototype.putImageData = function (...a) { const r = put.apply(this, a); if (first) { first = false; console.profileEnd('s'); } return r; };
  });
  await page.goto(site.url, { waitUntil: 'domcontentloaded' });
  await page.waitForFunction(() => performance.getEntriesByName('skyhook-first-frame').length > 0, { polling: 20 });
  const profile = await done;
  const byId = new Map(profile.nodes.map((n) => [n.id, n]));
  let t = profile.startTime;
  profile.samples.forEach((id, k) => {
    const dt = profile.timeDeltas[k] / 1000;
    const n = byId.get(id);
    const parent = profile.nodes.find((m) => m.children && m.children.includes(id));
    const pname = parent ? parent.callFrame.functionName.slice(0, 60) : '';
    const name = `${pname} > ${n.callFrame.functionName || '(anon)'} ${n.callFrame.url.replace(site.url, '').slice(0, 30)}:${n.callFrame.lineNumber}`;
    totals.set(name, (totals.get(name) || 0) + dt);
  });
  await ctx.close();
}
const sorted = [...totals].sort((a, b) => b[1] - a[1]).slice(0, 40);
for (const [n, v] of sorted) console.log((v / 6).toFixed(2).padStart(8), n);
await b.close(); await site.close();
