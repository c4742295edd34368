// Runs in the page before the game: the page's address gives the game its command line, and the
// data folder (settings store, logs) is mounted on the browser's persistent storage, with what an
// earlier visit stored loaded before the game opens it.
var Module = typeof Module != 'undefined' ? Module : {};

// Only what a link may ask of the game: a level played by the automatic player, and its report.
// "?level=1&bot&seed=7&report=json" is "--level 1 --bot --seed 7 --report json".
Module.arguments = (function () {
  var allowed = { level: true, bot: false, seed: true, skill: true, report: true };
  var args = [];
  new URLSearchParams(window.location.search).forEach(function (value, key) {
    if (!(key in allowed)) {
      console.warn('page: ignored the address\'s "' + key + '"');
      return;
    }
    args.push('--' + key);
    if (allowed[key]) args.push(value);
  });
  return args;
})();

// SDL keeps the data folder under /libsdl on the web.
var DATA_ROOT = '/libsdl';

Module.preRun = (Module.preRun || []).concat([function () {
  FS.mkdir(DATA_ROOT);
  FS.mount(IDBFS, {}, DATA_ROOT);
  addRunDependency('saved-data');
  FS.syncfs(true, function (error) {
    if (error) console.warn('page: the stored data could not be read (' + error + '); starting afresh');
    removeRunDependency('saved-data');
  });
}]);

// The settings store calls this after each transaction. A copy under way is never overlapped: the
// calls meanwhile are folded into one more copy after it, which carries every write before it.
(function () {
  var copying = false;
  var again = false;
  Module.syncDataFolder = function () {
    if (copying) {
      again = true;
      return;
    }
    copying = true;
    FS.syncfs(false, function (error) {
      copying = false;
      if (error) console.error('page: the data folder could not be stored (' + error + ')');
      if (again) {
        again = false;
        Module.syncDataFolder();
      } else if (!error) {
        Module.dataFolderStored = (Module.dataFolderStored || 0) + 1;
      }
    });
  };
})();
