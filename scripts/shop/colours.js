(function () {
  // Every area gets the text colour that reads best on the colour the trader chose.
  function luminance(hex) {
    var m = /^#?([0-9a-f]{6})$/i.exec((hex || '').trim());
    if (!m) return 1;
    var n = parseInt(m[1], 16);
    var c = [n >> 16, (n >> 8) % 256, n % 256].map(function (v) {
      v /= 255;
      return v <= 0.03928 ? v / 12.92 : Math.pow((v + 0.055) / 1.055, 2.4);
    });
    return 0.2126 * c[0] + 0.7152 * c[1] + 0.0722 * c[2];
  }
  function contrast(a, b) { return (Math.max(a, b) + 0.05) / (Math.min(a, b) + 0.05); }
  function ink(bg) {
    var l = luminance(bg);
    if (contrast(l, 1) >= contrast(l, 0)) return '#ffffff';
    return contrast(l, 0.0103) >= 4.5 ? '#1a1a1a' : '#000000';
  }
  var root = document.documentElement, style = getComputedStyle(root);
  ['window', 'left', 'menu', 'border', 'content'].forEach(function (area) {
    root.style.setProperty('--mv-' + area + '-ink', ink(style.getPropertyValue('--mv-' + area)));
  });
})();
