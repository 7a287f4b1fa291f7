#!/usr/bin/env node
// Validates a glTF file with the Khronos glTF validator (npm package "gltf-validator"), loading
// its external files from the model's own folder only. Prints the report's counts and every
// error; exits 0 without errors, 1 with errors, 2 when it cannot run.
//   node scripts/validate-gltf.js <model.gltf>
// The package is looked up the normal way or in $OXU_NODE_MODULES.
const fs = require('fs');
const path = require('path');

let validator;
try {
  validator = require(process.env.OXU_NODE_MODULES ? path.join(process.env.OXU_NODE_MODULES, 'gltf-validator') : 'gltf-validator');
} catch (e) {
  console.error('gltf-validator is not installed (npm install gltf-validator)');
  process.exit(2);
}
const file = process.argv[2];
if (!file) {
  console.error('usage: validate-gltf.js <model.gltf>');
  process.exit(2);
}
const folder = path.dirname(path.resolve(file));
validator.validateBytes(new Uint8Array(fs.readFileSync(file)), {
  uri: path.basename(file),
  maxIssues: 200,
  externalResourceFunction: (uri) => new Promise((resolve, reject) => {
    const target = path.resolve(folder, decodeURIComponent(uri));
    if (path.dirname(target) !== folder) return reject(new Error('outside the model folder: ' + uri));
    fs.readFile(target, (err, data) => (err ? reject(err) : resolve(new Uint8Array(data))));
  }),
}).then((report) => {
  const issues = report.issues;
  console.log(`errors ${issues.numErrors}, warnings ${issues.numWarnings}, infos ${issues.numInfos}, hints ${issues.numHints}`);
  for (const message of issues.messages) {
    if (message.severity <= 1) console.log(`${message.severity === 0 ? 'error' : 'warning'} ${message.code} ${message.pointer || ''}: ${message.message}`);
  }
  process.exit(issues.numErrors === 0 ? 0 : 1);
}).catch((error) => {
  console.error('validation failed: ' + error);
  process.exit(2);
});
