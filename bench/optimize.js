// Times the whole program's fit (orvanta --optimize) against the reference optimizer's
// computeParameters on the same reviews of a simulated learner, about 100,000 of them, and the
// program's fit of about a million.
// Usage: node optimize.js <orvanta> <record writer> <folder where the packages are installed>
'use strict';
const fs = require('fs');
const os = require('os');
const path = require('path');

const [program, writer, folder] = process.argv.slice(2);
process.env.ORVANTA_NPM_FOLDER = folder;
const { simulate, run } = require(path.join(__dirname, '..', 'tests', 'fsrs', 'OptimizerCheck.js'));
const binding = require(path.join(folder, 'node_modules', '@open-spaced-repetition', 'binding'));

function record(temp, name, reviews) {
    const file = path.join(temp, `${name}.db`);
    const csv = path.join(temp, `${name}.csv`);
    run(writer, [file, csv], reviews.map((r) => r.join(' ')).join('\n') + '\n');
    return { file, csv };
}

(async () => {
    const temp = fs.mkdtempSync(path.join(os.tmpdir(), 'orvanta-optimize-bench-'));
    try {
        const hundred = simulate(7500, 365, 11);
        const small = record(temp, 'hundred', hundred);
        const items = binding.convertCsvToFsrsItems(fs.readFileSync(small.csv), 4, 'UTC', () => 0);
        const ours = run(program, ['--optimize', '--record', small.file]).seconds;
        const started = process.hrtime.bigint();
        await binding.computeParameters(items, { enableShortTerm: true, numRelearningSteps: 1 });
        const theirs = Number(process.hrtime.bigint() - started) / 1e9;
        console.log(`${hundred.length} reviews: orvanta --optimize ${ours.toFixed(2)} s, ` +
            `computeParameters ${theirs.toFixed(2)} s, ratio ${(ours / theirs).toFixed(2)} (at most 1.0)`);
        const million = simulate(62000, 730, 12);
        const large = record(temp, 'million', million);
        const seconds = run(program, ['--optimize', '--record', large.file]).seconds;
        console.log(`${million.length} reviews: orvanta --optimize ${seconds.toFixed(2)} s (at most 10 s)`);
        process.exit(ours <= theirs && seconds <= 10 ? 0 : 1);
    } finally {
        fs.rmSync(temp, { recursive: true, force: true });
    }
})().catch((error) => {
    console.error(error);
    process.exit(1);
});
