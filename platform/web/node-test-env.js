// Test programs compiled for node see the variables the test runner sets
// (TEST_TMPDIR keeps each program's folders apart: every such program has the
// same process number).
Module["preRun"] = Module["preRun"] || [];
Module["preRun"].push(function () {
  for (const name of ["TEST_TMPDIR", "HOME"]) {
    if (process.env[name] !== undefined) ENV[name] = process.env[name];
  }
});
