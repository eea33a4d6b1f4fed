// Pictures of the home page, a detail page and the basket at phone and
// desktop width, for looking at the design.
// Usage: SHOP_DIR=FOLDER node tests/browser/screenshots.js OUTPUT_FOLDER
'use strict';
const fs = require('fs');
const path = require('path');
const { shopDir, launch, fileUrl } = require('./shop_env');

(async () => {
  const out = process.argv[2] || 'screenshots';
  fs.mkdirSync(out, { recursive: true });
  const base = fileUrl(shopDir());
  const browser = await launch();
  for (const width of [375, 1280]) {
    const context = await browser.newContext({ viewport: { width, height: width < 500 ? 740 : 900 } });
    const page = await context.newPage();
    await page.goto(base + 'home_3_1.htm');
    await page.getByRole('main').getByLabel('Size').selectOption('L');
    await page.getByRole('main').getByRole('button', { name: 'Add to basket' }).click();
    await page.goto(base + 'home_1_1.htm');
    await page.getByRole('main').getByRole('button', { name: 'Add to basket' }).click();
    for (const [name, p] of [['home', 'home.htm'], ['category', 'home_1.htm'], ['detail', 'home_1_1.htm'],
                             ['basket', 'warenkorb.htm'], ['order', 'bestellen.htm']]) {
      await page.goto(base + p);
      await page.screenshot({ path: path.join(out, name + '-' + width + '.png'), fullPage: true });
    }
    await context.close();
  }
  await browser.close();
})();
