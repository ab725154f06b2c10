// Minifies one of the page's scripts with Debian's terser (node-terser, in /usr/share/nodejs).
// Top-level names stay as they are: the page's script is a classic script whose `LoopPads` the
// program calls, and the worklet registers its processor by name.
//
// Usage: node minify_js.cjs IN.js OUT.js
'use strict';
const fs = require('fs');
function terser() {
  try {
    return require('terser');
  } catch (e) {
    return require('/usr/share/nodejs/terser');
  }
}
const { minify } = terser();

const [input, output] = process.argv.slice(2);
if (!input || !output) {
  console.error('usage: node minify_js.cjs IN.js OUT.js');
  process.exit(2);
}
minify(fs.readFileSync(input, 'utf8'), { ecma: 2020, compress: { passes: 2 }, mangle: true, toplevel: false })
  .then((result) => fs.writeFileSync(output, result.code))
  .catch((e) => {
    console.error(`${input}: ${e.message}`);
    process.exit(1);
  });
