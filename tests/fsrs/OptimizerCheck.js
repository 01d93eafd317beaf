// Simulates learners whose memory follows known parameters, drilled as the program drills them
// (FSRS-6 defaults, target recall 0.9, fuzz, Again retried the same day), writes their record,
// and fits parameters to it with the whole program (orvanta --optimize) and with the reference's
// computeParameters. The record's review export must reach the reference's converter whole, and
// both fits are evaluated by the reference's own evaluate on the items it converted. Small
// hand-made learners whose cards lapse and are relearned, or are forgotten and learnt anew,
// check that both read such histories alike.
// Usage: node OptimizerCheck.js <orvanta> <record writer> <folder where the packages are installed>
// Run with TZ=UTC: the record's learning days and the converter's must be the same days.
'use strict';
const { spawnSync } = require('child_process');
const fs = require('fs');
const os = require('os');
const path = require('path');

const [program, writer, folder] = require.main === module ? process.argv.slice(2) : [null, null, process.env.ORVANTA_NPM_FOLDER];
const modules = path.join(folder, 'node_modules');
const { FSRSAlgorithm, generatorParameters } = require(path.join(modules, 'ts-fsrs'));
const binding = require(path.join(modules, '@open-spaced-repetition', 'binding'));

// The learner's own memory: the defaults moved as a real learner's fit moves them.
const TRUE_W = [0.4, 1.8, 3.2, 12.0, 6.8, 0.6, 2.4, 0.01, 1.5, 0.12, 1.0, 1.7, 0.08, 0.3, 1.9,
    0.5, 2.2, 0.4, 0.15, 0.08, 0.25];
const LOG_LOSS_MARGIN = 0.001;
const RMSE_FACTOR = 1.1;
// Both fits take the same steps, ours in double precision and the reference's in single.
const PARAMETER_MARGIN = 0.001;

function generator(seed) {
    let state = seed;
    return () => {
        state = (state + 0x6d2b79f5) | 0;
        let t = Math.imul(state ^ (state >>> 15), 1 | state);
        t = (t + Math.imul(t ^ (t >>> 7), 61 | t)) ^ t;
        return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
    };
}

// Every review as [card, day, grade], in time order.
function simulate(cards, days, seed) {
    const random = generator(seed);
    const truth = new FSRSAlgorithm(generatorParameters({ w: TRUE_W }));
    const scheduler = new FSRSAlgorithm(generatorParameters({ enable_fuzz: true }));
    const perDay = Math.ceil(cards / (days / 2));
    const state = [];
    const reviews = [];
    const review = (card, day, grade) => {
        const s = state[card];
        const elapsed = s.last === null ? 0 : day - s.last;
        s.memory = scheduler.next_state(s.memory, elapsed, grade);
        s.truth = truth.next_state(s.truth, elapsed, grade);
        s.reps++;
        scheduler.seed = `${card}:${s.reps}`;
        s.due = day + scheduler.next_interval(s.memory.stability, elapsed);
        s.last = day;
        reviews.push([card, day, grade]);
    };
    const passGrade = () => {
        const p = random();
        return p < 0.15 ? 2 : p < 0.85 ? 3 : 4;
    };
    for (let day = 0; day < days; day++) {
        for (let n = 0; n < perDay && state.length < cards; n++)
            state.push({ memory: null, truth: null, reps: 0, due: day, last: null });
        for (let card = 0; card < state.length; card++) {
            const s = state[card];
            if (s.due > day) continue;
            const recall = s.last === null ? 0.4 : truth.forgetting_curve(day - s.last, s.truth.stability);
            let grade = random() < recall ? passGrade() : 1;
            review(card, day, grade);
            // Again brings the card back in the same exam until it is known.
            for (let retry = 0; grade === 1 && retry < 3; retry++) {
                grade = random() < 0.8 ? 3 : 1;
                review(card, day, grade);
            }
        }
    }
    return reviews;
}

// One item per review on a later day than the card's first, in time order. A forget (grade 0)
// starts the card's history over, and its items so far go: a card is read from its last start.
function items(reviews) {
    const histories = new Map();
    let result = [];
    for (const [card, day, grade] of reviews) {
        if (grade === 0) {
            histories.delete(card);
            result = result.filter((item) => item.card !== card);
            continue;
        }
        const history = histories.get(card) || [];
        histories.set(card, history);
        const last = history.length ? history[history.length - 1] : null;
        const delta = last ? day - last.day : 0;
        history.push({ day, grade, delta });
        if (delta > 0)
            result.push({ card, item: new binding.FSRSBindingItem(history.map((r) => new binding.FSRSBindingReview(r.grade, r.delta))) });
    }
    return result.map((entry) => entry.item);
}

function run(command, args, input) {
    const started = process.hrtime.bigint();
    const result = spawnSync(command, args, { input, encoding: 'utf8', maxBuffer: 1 << 26 });
    if (result.status !== 0)
        throw new Error(`${path.basename(command)} failed (${result.status}): ${result.stderr}`);
    return { output: result.stdout, seconds: Number(process.hrtime.bigint() - started) / 1e9 };
}

// The items the converter made from the export, and ours, as texts in the same order.
function sameItems(converted, expected) {
    const text = (list) => list.map((item) => item.reviews.map((r) => `${r.rating}/${r.deltaT}`).join(' ')).sort();
    const a = text(converted);
    const b = text(expected);
    return a.length === b.length && a.every((item, i) => item === b[i]);
}

// Writes the reviews' record and its export, and fits both: ours through the whole program,
// the reference's on the items its converter made of the export.
async function fitBoth(reviews, name, temp) {
    const record = path.join(temp, `Progress-${name}.db`);
    const csv = path.join(temp, `reviews-${name}.csv`);
    run(writer, [record, csv], reviews.map((r) => r.join(' ')).join('\n') + '\n');
    const set = binding.convertCsvToFsrsItems(fs.readFileSync(csv), 4, 'UTC', () => 0);
    const mine = run(program, ['--optimize', '--record', record]);
    const started = process.hrtime.bigint();
    const theirs = await binding.computeParameters(set, { enableShortTerm: true, numRelearningSteps: 1 });
    const weights = mine.output.split('\n')[0].split(',').map(Number);
    return {
        set, weights, theirs,
        whole: sameItems(set, items(reviews)),
        apart: Math.max(...weights.map((w, i) => Math.abs(w - theirs[i]))),
        seconds: mine.seconds,
        referenceSeconds: Number(process.hrtime.bigint() - started) / 1e9,
    };
}

async function check(cards, days, seed, temp) {
    const reviews = simulate(cards, days, seed);
    const fit = await fitBoth(reviews, `${cards}-${days}-${seed}`, temp);
    const a = new binding.FSRSBinding(fit.weights).evaluate(fit.set);
    const b = new binding.FSRSBinding(fit.theirs).evaluate(fit.set);
    const pass = fit.whole && a.logLoss <= b.logLoss + LOG_LOSS_MARGIN && a.rmseBins <= RMSE_FACTOR * b.rmseBins;
    console.log(`${cards} cards, ${days} days, ${reviews.length} reviews, ${fit.set.length} items` +
        `${fit.whole ? '' : ' (the export lost reviews)'}: ` +
        `log loss ${a.logLoss.toFixed(5)} (reference ${b.logLoss.toFixed(5)}), ` +
        `RMSE(bins) ${a.rmseBins.toFixed(5)} (reference ${b.rmseBins.toFixed(5)}), ` +
        `parameters at most ${fit.apart.toFixed(4)} apart, ` +
        `fit ${fit.seconds.toFixed(2)} s (reference ${fit.referenceSeconds.toFixed(2)} s)${pass ? '' : ': FAILED'}`);
    if (!pass) console.log(`  ours ${fit.weights.join(',')}\n  reference ${fit.theirs.join(',')}`);
    return pass;
}

// Cards that lapse on a later day and are relearned, the same day and the next, among cards
// that do not, as [card, day, grade] in time order.
function relearned() {
    const reviews = [];
    for (let card = 0; card < 200; card++) {
        const first = 1 + (card % 3);
        const lapse = first + 3 + (card % 7);
        const lapsed = card % 3 === 0;
        const days = [[0, [3, 2, 4, 3][card % 4]], [0, 3], [first, 3], [lapse, lapsed ? 1 : 3]];
        if (lapsed) days.push([lapse, 3]);
        days.push([lapse + 1, 3], [lapse + 6 + (card % 11), card % 5 === 0 ? 1 : card % 4 === 0 ? 4 : 3]);
        reviews.push(...days.map(([day, grade]) => [card, day, grade]));
    }
    return reviews.sort((a, b) => a[1] - b[1]);
}

// Cards forgotten (Forget This Deck) weeks after their first review and learnt anew, on the
// day of the forget (some reviewed earlier that day) or later, among cards never forgotten.
function forgotten() {
    const reviews = [];
    for (let card = 0; card < 200; card++) {
        const first = 1 + (card % 3);
        const days = [[0, 3], [0, [3, 1][card % 2]], [first, 3], [first + 4 + (card % 5), card % 4 === 0 ? 1 : 3]];
        const forget = first + 10 + (card % 4);
        if (card % 6 === 0) days.push([forget, 3]);
        if (card % 2 === 0) days.push([forget, 0]);
        const again = forget + (card % 3);
        days.push([again, [3, 1, 4][card % 3]], [again, 3], [again + 2 + (card % 5), 3],
            [again + 9 + (card % 7), card % 5 === 0 ? 1 : 3]);
        reviews.push(...days.map(([day, grade]) => [card, day, grade]));
    }
    // Stable: a card's reviews and forget of one day keep their order.
    return reviews.sort((a, b) => a[1] - b[1]);
}

// The converter keeps a card's whole history across a lapse: one item per review on a later
// day, with every review before it; and it cuts a forgotten card's history where the export
// starts it over. Our fit reads the record the same way when it ends where the reference's does.
async function checkAlike(reviews, name, what, temp) {
    const fit = await fitBoth(reviews, name, temp);
    const pass = fit.whole && fit.apart <= PARAMETER_MARGIN;
    console.log(`${what}, ${fit.set.length} items: ` +
        `${fit.whole ? 'the histories expected' : 'the converter read other histories'}, ` +
        `parameters at most ${fit.apart.toFixed(5)} apart${pass ? '' : ': FAILED'}`);
    if (!pass) console.log(`  ours ${fit.weights.join(',')}\n  reference ${fit.theirs.join(',')}`);
    return pass;
}

module.exports = { simulate, run };

if (require.main === module) (async () => {
    const temp = fs.mkdtempSync(path.join(os.tmpdir(), 'orvanta-optimizer-'));
    let failed = 0;
    try {
        // A small and a large learner, over one year and over two. Both fits take their
        // batches in the same order, so they should end at nearly the same parameters.
        for (const [cards, days, seed] of [[2000, 365, 1], [2000, 730, 2], [8000, 365, 3], [8000, 730, 4]])
            if (!(await check(cards, days, seed, temp))) failed++;
        if (!(await checkAlike(relearned(), 'relearned', 'Cards relearned after a lapse', temp))) failed++;
        if (!(await checkAlike(forgotten(), 'forgotten', 'Cards forgotten and learnt anew', temp))) failed++;
    } finally {
        fs.rmSync(temp, { recursive: true, force: true });
    }
    process.exit(failed ? 1 : 0);
})().catch((error) => {
    console.error(error);
    process.exit(1);
});
