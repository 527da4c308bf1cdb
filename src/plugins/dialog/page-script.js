// Injected into every page: the page's alert and confirm boxes become native message dialogs.
(function () {
  const send = (command, args) => {
    const bridge = window.velmoraNative;
    if (bridge) bridge.invoke(command, args).catch(() => {});
  };
  window.alert = function (message) {
    send('plugin:dialog|message', { message: String(message === undefined ? '' : message) });
  };
  // The permission table refuses confirm boxes; a box that cannot ask never confirms.
  window.confirm = function (message) {
    send('plugin:dialog|confirm', { message: String(message === undefined ? '' : message) });
    return false;
  };
})();
