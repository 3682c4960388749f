// What the reader sees over the picture: the file's name, the play/pause
// button, the frame slider and the frame counter along the bottom, notices
// about the address, and the one message of a recording that cannot play.
const STYLE = `
html, body { margin: 0; height: 100%; overflow: hidden; background: rgb(51, 56, 64);
  font: 14px/1.4 "Liberation Sans", Arial, Helvetica, sans-serif; color: #e8eaee; }
#emberdrift-view { display: block; width: 100vw; height: 100vh; outline: none; touch-action: none; }
.ed-name { position: fixed; top: 10px; left: 12px; padding: 4px 10px; border-radius: 4px;
  background: rgba(20, 22, 27, 0.72); font-weight: bold; }
.ed-notices { position: fixed; top: 44px; left: 12px; right: 12px; max-width: 640px; padding: 6px 10px;
  border-radius: 4px; background: rgba(90, 70, 20, 0.85); }
.ed-bar { position: fixed; left: 12px; right: 12px; bottom: 12px; display: flex; align-items: center; gap: 12px;
  padding: 8px 12px; border-radius: 6px; background: rgba(20, 22, 27, 0.78); }
.ed-play { width: 36px; height: 30px; border: 1px solid #6c7380; border-radius: 4px; background: #2c3038;
  color: #f1f2f4; font-size: 15px; cursor: pointer; }
.ed-play:hover { background: #3a3f49; }
.ed-play:disabled { opacity: 0.4; cursor: default; }
.ed-slider { flex: 1; accent-color: #f0a030; min-width: 80px; }
.ed-counter { min-width: 9em; text-align: right; font-variant-numeric: tabular-nums; white-space: nowrap; }
.ed-message { position: fixed; top: 50%; left: 50%; transform: translate(-50%, -50%); max-width: 560px;
  padding: 18px 22px; border-radius: 6px; background: rgba(110, 28, 24, 0.92); color: #fff; font-size: 16px; }
`;

const PLAY = "\u25B6";
const PAUSE = "\u275A\u275A";

function element(doc, tag, className, text) {
    const node = doc.createElement(tag);
    if (className) {
        node.className = className;
    }
    if (text !== undefined) {
        node.textContent = text;
    }
    return node;
}

export function addPageStyle(doc) {
    const style = element(doc, "style");
    style.textContent = STYLE;
    doc.head.appendChild(style);
}

export function showMessage(doc, text) {
    doc.body.appendChild(element(doc, "div", "ed-message", text)).setAttribute("role", "alert");
}

export function showNotices(doc, notices) {
    if (notices.length) {
        doc.body.appendChild(element(doc, "div", "ed-notices", notices.join(" ")));
    }
}

export function counterText(frame, lastFrame) {
    return `frame ${frame} / ${lastFrame}`;
}

// The bar along the bottom; `update(frame, playing)` keeps it in step with
// the clock. `onToggle()` and `onSeek(frame)` are what the reader asks for.
export function createControls(doc, { name, firstFrame, lastFrame }, { onToggle, onSeek }) {
    doc.body.appendChild(element(doc, "div", "ed-name", name));
    const bar = element(doc, "div", "ed-bar");
    const button = element(doc, "button", "ed-play", PLAY);
    button.type = "button";
    button.disabled = lastFrame <= firstFrame;
    const slider = element(doc, "input", "ed-slider");
    Object.assign(slider, { type: "range", min: String(firstFrame), max: String(lastFrame), step: "1" });
    slider.setAttribute("aria-label", "frame");
    const counter = element(doc, "span", "ed-counter");
    bar.append(button, slider, counter);
    doc.body.appendChild(bar);

    button.addEventListener("click", onToggle);
    slider.addEventListener("input", () => onSeek(Number(slider.value)));

    return {
        button,
        slider,
        counter,
        update(frame, playing) {
            button.textContent = playing ? PAUSE : PLAY;
            button.title = playing ? "Pause (space)" : "Play (space)";
            slider.value = String(frame);
            counter.textContent = counterText(frame, lastFrame);
        },
    };
}
