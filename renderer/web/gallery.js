// The gallery's filters and copy buttons; no framework, works from file://.
// The search follows `duvivu list --search`: every word must match; a word of
// digits matches the codes that start with it, any other word a part of the
// description or of the family's name, ignoring case.
'use strict';
(() => {
  const family = document.getElementById('family');
  const search = document.getElementById('search');
  const count = document.getElementById('count');
  const none = document.getElementById('none');
  const copied = document.getElementById('copied');
  const sections = Array.from(document.querySelectorAll('section.family'));

  function matches(tile, words) {
    return words.every((w) => (/^\d+$/.test(w) ? tile.dataset.code.startsWith(w) : tile.dataset.words.includes(w)));
  }

  function apply() {
    const words = search.value.toLowerCase().split(/\s+/).filter(Boolean);
    const only = family.value;
    let shown = 0;
    for (const section of sections) {
      let inSection = 0;
      const open = !only || section.dataset.family === only;
      for (const tile of section.querySelectorAll('.tile')) {
        const show = open && matches(tile, words);
        tile.hidden = !show;
        if (show) ++inSection;
      }
      section.hidden = inSection === 0;
      shown += inSection;
    }
    count.textContent = shown === 1 ? '1 code' : `${shown} codes`;
    none.hidden = shown > 0;
    const params = new URLSearchParams();
    if (only) params.set('family', only);
    if (search.value) params.set('q', search.value);
    const hash = params.toString();
    // The filters stay in the address, to share or to reload.
    try {
      history.replaceState(null, '', hash ? `#${hash}` : location.pathname);
    } catch (e) { /* a browser that keeps file:// addresses fixed */ }
  }

  // The command goes to the clipboard where the browser allows it, and always
  // into the "Copied" field, to select by hand where it does not.
  async function copy(button) {
    const command = button.dataset.command;
    copied.value = command;
    try {
      await navigator.clipboard.writeText(command);
    } catch (e) {
      const area = document.createElement('textarea');
      area.value = command;
      document.body.appendChild(area);
      area.select();
      try { document.execCommand('copy'); } catch (e2) { /* the field shows it */ }
      area.remove();
    }
    button.classList.add('done');
    setTimeout(() => button.classList.remove('done'), 800);
  }

  document.addEventListener('click', (event) => {
    const button = event.target.closest('button.copy');
    if (button) copy(button);
  });

  if (family && search) {
    const params = new URLSearchParams(location.hash.slice(1));
    if (params.has('family')) family.value = params.get('family');
    if (params.has('q')) search.value = params.get('q');
    family.addEventListener('change', apply);
    search.addEventListener('input', apply);
    apply();
  }
})();
