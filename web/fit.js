// The sizes the page gives the chart and the terminal from the room there
// is: pure functions of CSS pixels and the device pixel ratio, tested under
// Node. The room itself comes from the layout and the style (app.js, and
// before it the page's first script, early_screen.js).

export const kSurface = { width: 640, height: 480 };
// The terminal: its rows, and its font: 16 px where 40 columns fit,
// smaller down to a screen 320 px wide (not below 10 px), and below that
// as at 320 px.
export const kTerminalRows = 25;
export const kTerminalFont = { preferred: 16, smallest: 10, columns: 40, narrowest: 320, family: "monospace" };

// The chart at a size: its CSS box, its canvas's backing store in device
// pixels, and whether each picture pixel is a whole block of them (drawn by
// nearest neighbour) or the picture is scaled smoothly.
function sized(cssWidth, ratio, whole) {
  const cssHeight = (cssWidth * kSurface.height) / kSurface.width;
  return {
    css: { width: cssWidth, height: cssHeight },
    device: { width: Math.max(1, Math.round(cssWidth * ratio)), height: Math.max(1, Math.round(cssHeight * ratio)) },
    whole,
  };
}

// The largest whole multiple of 640 x 480 in device pixels that fits the
// room; where not even one fits, the largest 4:3 box, scaled smoothly.
export function fitDevicePixels(room, ratio) {
  const times = Math.floor(Math.min((room.width * ratio) / kSurface.width, (room.height * ratio) / kSurface.height));
  if (times >= 1) return sized((kSurface.width * times) / ratio, ratio, true);
  return sized(Math.max(1, Math.min(room.width, (room.height * kSurface.width) / kSurface.height)), ratio, false);
}

// The chart in the page: the largest whole multiple of 640 x 480 CSS pixels
// that fits the room. Where not even one fits and the width is what limits
// (a phone held upright, where the page scrolls), the width there is, drawn
// by nearest neighbour; where the height limits (a phone on its side), the
// chart is fitted whole, as full screen is.
export function fitInPage(room, ratio) {
  const times = Math.floor(Math.min(room.width / kSurface.width, room.height / kSurface.height));
  if (times >= 1) return sized(kSurface.width * times, ratio, true);
  const widthLimits = (room.width * kSurface.height) / kSurface.width <= room.height;
  if (widthLimits) return sized(Math.max(1, room.width), ratio, false);
  return fitDevicePixels(room, ratio);
}

// The chart full screen: turned a quarter (by CSS) when the screen is
// upright, so that it lies along the screen's long side, and fitted in
// device pixels.
export function fitFullScreen(screen, ratio) {
  const turned = screen.height > screen.width;
  const room = turned ? { width: screen.height, height: screen.width } : screen;
  return { ...fitDevicePixels(room, ratio), turned };
}

// The terminal's font: the largest size up to the preferred one at which
// at least the wanted columns fit the width, and never below the smallest.
// On a screen narrower than the narrowest that keeps those columns, the
// font is the one it would have there, and fewer columns fit. cellPerPixel
// is a cell's width per pixel of font size; width is the terminal's room
// on a screen that wide.
export function terminalFont(width, cellPerPixel,
  { preferred = 16, smallest = 10, columns = 40, narrowest = 320, screen = Infinity } = {}) {
  const room = width + Math.max(0, narrowest - screen);
  const fitting = room / (columns * cellPerPixel);
  const size = Math.max(smallest, Math.min(preferred, Math.floor(fitting * 4) / 4));
  return { size, columns: Math.max(1, Math.floor(width / (size * cellPerPixel))) };
}

// The layout and its numbers, as the style (a computed style's
// getPropertyValue) sets them for this screen.
export function readLayout(style) {
  const length = (name) => parseFloat(style.getPropertyValue(name)) || 0;
  return {
    wide: style.getPropertyValue("--layout").trim() === "wide",
    chrome: length("--chart-chrome"),
    aside: length("--chart-aside"),
    gap: length("--column-gap"),
    minDialogue: length("--min-dialogue"),
  };
}

// The room for the chart in the page, in CSS pixels, given the page's width
// and the window's height: beside the dialogue or below it, less its heading
// and buttons.
export function chartRoom(pageWidth, layout, windowHeight) {
  return {
    width: pageWidth - (layout.wide ? layout.gap + layout.minDialogue : 0) - layout.aside,
    height: windowHeight - layout.chrome,
  };
}

// The terminal's font and columns as the page opens, reckoned without laying
// the page out: the window's width less the page's side padding and the
// terminal's, and, side by side, the gap and the chart's column as it will be.
export function openingTerminal({ window, pagePadding, boxPadding, layout, cellPerPixel }) {
  const pageWidth = window.width - pagePadding;
  let width = pageWidth - boxPadding;
  if (layout.wide) width -= layout.gap + fitInPage(chartRoom(pageWidth, layout, window.height), 1).css.width;
  return terminalFont(width, cellPerPixel, { ...kTerminalFont, screen: window.width });
}
