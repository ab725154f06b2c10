// The manifest a phone reads to add the toy to its home screen: an id, plain and maskable icons
// apart, with the maskable art inside the circle a launcher's mask always leaves, and
// screenshots of the declared sizes.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { launch, phonePage, serve } from './lib.mjs';

test('the manifest has an id, plain and maskable icons with the art inside the safe circle, and screenshots', async () => {
  const server = await serve();
  const browser = await launch();
  try {
    const page = await phonePage(browser, 'block');
    await page.goto(server.url + 'manifest.webmanifest');
    const found = await page.evaluate(async () => {
      const manifest = await (await fetch('manifest.webmanifest')).json();
      // The image's size, and how far from its centre a pixel differs from the corner's colour,
      // as a share of its size.
      const measure = async (src) => {
        const response = await fetch(src);
        if (!response.ok) return { status: response.status };
        const bitmap = await createImageBitmap(await response.blob());
        const canvas = new OffscreenCanvas(bitmap.width, bitmap.height);
        const ctx = canvas.getContext('2d');
        ctx.drawImage(bitmap, 0, 0);
        const { data, width, height } = ctx.getImageData(0, 0, bitmap.width, bitmap.height);
        let reach = 0;
        for (let y = 0; y < height; y++)
          for (let x = 0; x < width; x++) {
            const k = 4 * (y * width + x);
            if (Math.abs(data[k] - data[0]) + Math.abs(data[k + 1] - data[1]) + Math.abs(data[k + 2] - data[2]) > 6)
              reach = Math.max(reach, Math.hypot(x + 0.5 - width / 2, y + 0.5 - height / 2) / width);
          }
        return { sizes: `${width}x${height}`, reach };
      };
      const icons = [];
      for (const icon of manifest.icons) icons.push({ ...icon, declared: icon.sizes, ...(await measure(icon.src)) });
      const screenshots = [];
      for (const shot of manifest.screenshots || []) screenshots.push({ declared: shot.sizes, ...(await measure(shot.src)) });
      return { id: manifest.id, icons, screenshots };
    });
    assert.equal(typeof found.id, 'string');
    for (const purpose of ['any', 'maskable']) {
      const icons = found.icons.filter((i) => i.purpose === purpose);
      assert.deepEqual(icons.map((i) => i.declared).sort(), ['192x192', '512x512'], purpose);
    }
    for (const icon of found.icons) {
      assert.equal(icon.sizes, icon.declared, icon.src);
      if (icon.purpose === 'maskable') assert.ok(icon.reach <= 0.4, `${icon.src}: art reaches ${icon.reach.toFixed(3)} of its size from the centre`);
    }
    assert.ok(found.screenshots.length >= 1);
    for (const shot of found.screenshots) assert.equal(shot.sizes, shot.declared, JSON.stringify(shot));
  } finally {
    await browser.close();
    server.stop();
  }
});
