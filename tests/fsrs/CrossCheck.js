// Runs a few thousand random review histories, made from a fixed seed, through ts-fsrs and
// through our driver, and compares what they compute after each review.
// Usage: node CrossCheck.js <driver> <folder where ts-fsrs is installed>
'use strict';
const { spawnSync } = require('child_process');
const path = require('path');

const [driver, folder] = process.argv.slice(2);
const { FSRSAlgorithm, generatorParameters, default_w: DEFAULT_W } = require(path.join(folder, 'node_modules', 'ts-fsrs'));

const HISTORIES = 4000;
const TOLERANCE = 1e-6;

// mulberry32: the same histories on every run.
let state = 20260520;
function random() {
    state = (state + 0x6d2b79f5) | 0;
    let t = Math.imul(state ^ (state >>> 15), 1 | state);
    t = (t + Math.imul(t ^ (t >>> 7), 61 | t)) ^ t;
    return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
}
const between = (low, high) => low + Math.floor(random() * (high - low + 1));

function elapsedDays() {
    const p = random();
    if (p < 0.25) return 0;
    if (p < 0.6) return between(1, 10);
    if (p < 0.85) return between(11, 200);
    return between(201, 5000);
}

function grade() {
    const p = random();
    return p < 0.2 ? 1 : p < 0.35 ? 2 : p < 0.85 ? 3 : 4;
}

// Half the histories with the default parameters, half with a set drawn around them as a fit
// might give (some beyond their ranges, which both sides clip).
function weights() {
    if (random() < 0.5) return [...DEFAULT_W];
    return DEFAULT_W.map((w) => Number((w * (0.3 + 1.5 * random())).toFixed(4)));
}

// Mostly mixed histories; some that drive stability to its floor (Again on the same day)
// or its ceiling (Good after long gaps).
function history() {
    const kind = random();
    const length = between(1, 30);
    const reviews = [];
    for (let i = 0; i < length; i++) {
        if (kind < 0.05) reviews.push([1, 0]);
        else if (kind < 0.1) reviews.push([3, between(1000, 36500)]);
        else reviews.push([grade(), elapsedDays()]);
    }
    return {
        targetRecall: between(70, 99) / 100,
        w: weights(),
        seed: ((BigInt(between(0, 0xffffffff)) << 32n) | BigInt(between(0, 0xffffffff))).toString(),
        reviews,
    };
}

function reference(h) {
    const fuzzed = new FSRSAlgorithm(generatorParameters({ request_retention: h.targetRecall, w: h.w, enable_fuzz: true }));
    const plain = new FSRSAlgorithm(generatorParameters({ request_retention: h.targetRecall, w: h.w }));
    fuzzed.seed = h.seed;
    let memory = null;
    return h.reviews.map(([g, t], i) => {
        const days = i === 0 ? 0 : t;
        const recall = memory ? plain.forgetting_curve(days, memory.stability) : 0;
        memory = plain.next_state(memory, days, g);
        return [recall, memory.stability, memory.difficulty,
            plain.next_interval(memory.stability, days), fuzzed.next_interval(memory.stability, days)];
    });
}

const histories = Array.from({ length: HISTORIES }, history);
const input = histories
    .map((h) => [h.targetRecall, h.seed, ...h.w, ...h.reviews.map(([g, t], i) => `${g} ${i === 0 ? 0 : t}`)].join(' '))
    .join('\n') + '\n';
const run = spawnSync(driver, { input, encoding: 'utf8', maxBuffer: 1 << 28 });
if (run.status !== 0) {
    console.error(`The driver failed (${run.status}): ${run.stderr}`);
    process.exit(1);
}
const lines = run.stdout.trim().split('\n');

const NAMES = ['recall', 'stability', 'difficulty', 'interval', 'fuzzed interval'];
const close = (a, b) => Math.abs(a - b) <= TOLERANCE * Math.max(Math.abs(a), Math.abs(b));
let line = 0;
let reviews = 0;
let faults = 0;
histories.forEach((h, index) => {
    reference(h).forEach((expected, review) => {
        const actual = (lines[line++] || '').split(' ').map(Number);
        reviews++;
        expected.forEach((value, k) => {
            const same = k < 3 ? close(actual[k], value) : actual[k] === value;
            if (!same && faults++ < 20)
                console.error(`history ${index} review ${review}: ${NAMES[k]} ${actual[k]}, ts-fsrs ${value}` +
                    ` (${JSON.stringify(h)})`);
        });
    });
});
if (line !== lines.length) {
    console.error(`The driver wrote ${lines.length} lines for ${line} reviews`);
    faults++;
}
console.log(`${HISTORIES} histories, ${reviews} reviews, ${faults} differences`);
process.exit(faults === 0 ? 0 : 1);
