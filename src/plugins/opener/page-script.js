// Injected into every page: links meant for a new window open in the system's handler instead.
(function () {
  const external = ['http:', 'https:', 'mailto:', 'tel:'];
  document.addEventListener(
    'click',
    (event) => {
      if (event.defaultPrevented || event.button !== 0) return;
      const link = event.composedPath().find((node) => node instanceof HTMLAnchorElement && node.href);
      if (!link) return;
      const wantsNewWindow = link.target === '_blank' || event.ctrlKey || event.shiftKey;
      if (!wantsNewWindow || !external.includes(new URL(link.href).protocol)) return;
      event.preventDefault();
      const bridge = window.velmoraNative;
      if (bridge) bridge.invoke('plugin:opener|open_url', { url: link.href }).catch(() => {});
    },
    true,
  );
})();
