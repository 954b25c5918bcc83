// report.mjs -- how the browser benchmarks print: medians, and one line per figure beside its yardstick and goal.
export const median = (values) => {
    const sorted = [...values].sort((a, b) => a - b);
    const mid = Math.floor(sorted.length / 2);
    return sorted.length % 2 ? sorted[mid] : (sorted[mid - 1] + sorted[mid]) / 2;
};

export function line(label, value, yardstick, ratio, goal, verdict) {
    console.log(`  ${label.padEnd(44)} ${String(value).padStart(11)} ${String(yardstick).padStart(11)} ` +
                `${String(ratio).padStart(8)}  ${goal.padEnd(18)} ${verdict}`);
}

export const verdict = (ok) => (ok ? 'met' : 'MISSED');
