// The page's side of its copy for use without a network (service_worker.js):
// registered when the page is idle after the first prompt, told the programs
// this page has started, and a waiting new build announced.

// The program files the worker keeps as this page uses them.
const used = new Set();

function tell(worker) {
  if (worker && used.size > 0) worker.postMessage({ keep: [...used] });
}

// A program's code was fetched by this page: kept for offline use too.
export function noteUsed(file) {
  used.add(file);
  if ("serviceWorker" in navigator && navigator.serviceWorker.controller) tell(navigator.serviceWorker.controller);
}

// The announcement of a waiting build; its button tells the worker to take
// over now, and the page reloads once it has.
function announce(waiting, announcement) {
  const [button] = announcement.getElementsByTagName("button");
  announcement.hidden = false;
  button.onclick = () => {
    button.disabled = true;
    waiting.postMessage({ takeOver: true });
  };
}

function watchForUpdates(registration, announcement) {
  const whenInstalled = (worker) => {
    if (!worker) return;
    const check = () => {
      if (worker.state === "installed" && navigator.serviceWorker.controller) announce(worker, announcement);
    };
    worker.addEventListener("statechange", check);
    check();
  };
  // A new build already waiting, one installing now, and one found later.
  whenInstalled(registration.waiting);
  whenInstalled(registration.installing);
  registration.addEventListener("updatefound", () => whenInstalled(registration.installing));
  let reloading = false;
  navigator.serviceWorker.addEventListener("controllerchange", () => {
    if (reloading || announcement.hidden) return;
    reloading = true;
    window.location.reload();
  });
}

// Registers the worker once the page is idle after ready (the first prompt
// on the screen), then keeps this page's programs.
export function keepForOffline(ready, announcement) {
  if (!("serviceWorker" in navigator)) return;
  const idle = window.requestIdleCallback || ((callback) => setTimeout(callback, 0));
  ready.then(() => idle(() => {
    navigator.serviceWorker.register("service_worker.js")
      .then((registration) => {
        watchForUpdates(registration, announcement);
        return navigator.serviceWorker.ready;
      })
      .then((registration) => tell(registration.active))
      .catch((error) => console.warn(`service worker: ${error.message}`));
  }));
}
