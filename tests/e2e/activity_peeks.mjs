// The live activities' peeks as the notch page shows them, for the end-to-end tests: every
// state the activity row takes, in order ("volume:high:65", "battery:CHARGING:50"), recorded
// in the page by an observer of its DOM.

export async function recordPeeks(session, page) {
  await session.evaluate(page, `(() => {
    window.__peeks = [];
    let last = '';
    const look = () => {
      const row = document.querySelector('[data-testid="activity-row"]');
      const now = row ? [row.dataset.kind, row.dataset.icon ?? row.dataset.state, row.dataset.level].join(':') : '';
      if (now && now !== last) window.__peeks.push(now);
      last = now;
    };
    new MutationObserver(look).observe(document.body, { subtree: true, childList: true, attributes: true });
    return true;
  })()`);
}

export const peeksSoFar = (session, page) => session.evaluateJson(page, 'window.__peeks');
