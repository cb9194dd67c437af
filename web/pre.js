// Runs inside the game's module before main: the browser storage under the game's
// persistent-data folder (see engine/platform/WebStorage.h).
Module['preRun'] = Module['preRun'] || [];
Module['preRun'].push(function () {
  FS.mkdir('/data');
  FS.mount(IDBFS, {}, '/data');
  // The game starts once what the storage holds is in the folder.
  addRunDependency('dustdash-storage');
  FS.syncfs(true, function (err) {
    if (err) console.error('Dustdash: the saved game cannot be read from this browser (' + err + '); playing without saves');
    removeRunDependency('dustdash-storage');
  });
});

(function () {
  var copying = false, again = false;
  // Copies the folder's changed files to the storage, one copy at a time; a request during
  // a copy makes one more afterwards. `dustdashSaving` tells the page a copy is running.
  Module['dustdashPersist'] = function persist() {
    if (copying) { again = true; return; }
    copying = true;
    Module['dustdashSaving'] = true;
    FS.syncfs(false, function (err) {
      copying = false;
      if (err) console.error('Dustdash: the game could not be saved in this browser (' + err + ')');
      else Module['dustdashSaves'] = (Module['dustdashSaves'] || 0) + 1;
      if (again) { again = false; persist(); return; }
      Module['dustdashSaving'] = false;
    });
  };
})();
