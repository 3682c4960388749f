// The web page of a recording: plays the glb it carries, offline, at the
// recording's frame rate, with play/pause, a frame slider and counter, an
// orbit camera framed on the particles or given in the address (see
// pageOptions.js), and the ground grid of the modeller's viewport.
//
// For the page's own tests and for scripts, window.emberdrift:
//   ready          a promise of { name, frameRate, firstFrame, lastFrame,
//                  frameCount, fromRecording } once the first frame is drawn;
//                  rejected with the page's message when it cannot play
//   error          that message, or null
//   frame, playing, frameCount, firstFrame, lastFrame, frameRate
//   seek(frame)    pauses and shows the frame; resolves with it once drawn
//   play(), pause()
//   camera()       the camera now, in the modeller's terms (as in the address)
//   timing         { readyMs }: from the start of the page's loading to ready
import { readEmbeddedRecording } from "./embedded.js";
import { readGlbJson, timelineOf } from "./glb.js";
import { readPageOptions } from "./pageOptions.js";
import { PageError } from "./pageError.js";
import { Playback } from "./playback.js";
import { addPageStyle, createControls, showMessage, showNotices } from "./controls.js";
import { createEngine, createScene, followCamera, loadRecording, showFrame } from "./recordingView.js";
import { createOrbitCamera, DEFAULT_CAMERA, framing, hostCameraOf } from "./hostCamera.js";
import { particleBounds } from "./particleBounds.js";
import { addGroundGrid } from "./groundGrid.js";

function createApi() {
    let resolveReady;
    let rejectReady;
    const api = {
        ready: new Promise((resolve, reject) => {
            resolveReady = resolve;
            rejectReady = reject;
        }),
        error: null,
        timing: {},
    };
    // A test that awaits `ready` sees the rejection; nobody else must.
    api.ready.catch(() => {});
    return { api, resolveReady, rejectReady };
}

function createCanvas(doc) {
    const canvas = doc.createElement("canvas");
    canvas.id = "emberdrift-view";
    canvas.tabIndex = 0;
    doc.body.prepend(canvas);
    return canvas;
}

// The camera of the address, each key it leaves out taken from the camera
// framed on the particles.
function initialCamera(options, bounds, aspect) {
    const given = options.camera;
    const fov = given.fov ?? DEFAULT_CAMERA.fov;
    const framed = framing(bounds, fov, aspect);
    return {
        target: given.target ?? framed.target,
        distance: given.distance ?? framed.distance,
        yaw: given.yaw ?? DEFAULT_CAMERA.yaw,
        pitch: given.pitch ?? DEFAULT_CAMERA.pitch,
        fov,
    };
}

function afterNextRender(scene) {
    return new Promise((resolve) => {
        scene.onAfterRenderObservable.addOnce(() => requestAnimationFrame(() => resolve()));
    });
}

function keyboard(doc, actions) {
    doc.addEventListener("keydown", (event) => {
        if (event.target instanceof HTMLInputElement && event.target.type !== "range") {
            return;
        }
        const step = { ArrowLeft: -1, ArrowRight: 1, Home: -Infinity, End: Infinity }[event.key];
        if (event.key === " ") {
            actions.toggle();
        } else if (step !== undefined) {
            actions.step(step);
        } else {
            return;
        }
        event.preventDefault();
    });
}

function cameraMoving(camera) {
    return (
        camera.inertialAlphaOffset !== 0 ||
        camera.inertialBetaOffset !== 0 ||
        camera.inertialRadiusOffset !== 0 ||
        camera.inertialPanningX !== 0 ||
        camera.inertialPanningY !== 0
    );
}

async function start(doc, win, { api, resolveReady }) {
    const options = readPageOptions(win.location);
    addPageStyle(doc);
    const { name, bytes } = readEmbeddedRecording(doc);
    doc.title = `${name} \u2014 Emberdrift`;
    const timeline = timelineOf(readGlbJson(bytes, name));

    const canvas = createCanvas(doc);
    const engine = createEngine(canvas);
    const { scene, key } = createScene(engine);
    const container = await loadRecording(scene, bytes, name, timeline.frameRate);

    const playback = new Playback(timeline);
    const aspect = canvas.clientWidth / Math.max(1, canvas.clientHeight);
    const camera = createOrbitCamera(scene, canvas, initialCamera(options, particleBounds(scene, container), aspect));
    // The arrow keys step through the frames rather than turn the camera.
    camera.inputs.removeByType("ArcRotateCameraKeyboardMoveInput");
    followCamera(key, camera);
    const showGrid = addGroundGrid(scene, camera, () => hostCameraOf(camera).target);
    showGrid(options.grid);

    let dirty = true;
    let pointerDown = false;
    let shownFrame = NaN;
    const controls = options.ui
        ? createControls(doc, { name, ...timeline }, {
              onToggle: () => toggle(),
              onSeek: (frame) => seek(frame),
          })
        : null;
    if (options.ui) {
        showNotices(doc, options.notices);
    }
    const refresh = () => {
        if (playback.frame !== shownFrame) {
            showFrame(container, playback.frame);
            shownFrame = playback.frame;
        }
        controls?.update(playback.frame, playback.playing);
        dirty = true;
    };
    const seek = (frame) => {
        playback.seek(frame, performance.now());
        refresh();
    };
    const toggle = () => {
        if (playback.playing) {
            playback.pause();
        } else {
            playback.play(performance.now());
        }
        refresh();
    };

    canvas.addEventListener("pointerdown", () => (pointerDown = true));
    win.addEventListener("pointerup", () => (pointerDown = false));
    canvas.addEventListener("wheel", () => (dirty = true), { passive: true });
    win.addEventListener("resize", () => {
        engine.resize();
        dirty = true;
    });
    keyboard(doc, { toggle, step: (by) => seek(playback.frame + by) });

    seek(options.frame ?? timeline.firstFrame);
    await scene.whenReadyAsync();
    engine.runRenderLoop(() => {
        if (playback.tick(performance.now())) {
            refresh();
        }
        if (dirty || pointerDown || cameraMoving(camera)) {
            dirty = false;
            scene.render();
        }
    });
    await afterNextRender(scene);

    const info = { name, ...timeline, frameCount: playback.frameCount };
    Object.assign(api, info, {
        seek(frame) {
            playback.pause();
            seek(frame);
            return afterNextRender(scene).then(() => playback.frame);
        },
        play() {
            if (!playback.playing) {
                toggle();
            }
        },
        pause() {
            if (playback.playing) {
                toggle();
            }
        },
        camera: () => hostCameraOf(camera),
    });
    Object.defineProperties(api, {
        frame: { get: () => playback.frame, enumerable: true },
        playing: { get: () => playback.playing, enumerable: true },
    });
    api.timing.readyMs = performance.now();
    if (options.play) {
        api.play();
    }
    resolveReady(info);
}

const handles = createApi();
window.emberdrift = handles.api;
start(document, window, handles).catch((error) => {
    const message = error instanceof PageError ? error.message : `The page failed: ${error?.message ?? error}`;
    handles.api.error = message;
    if (document.head && !document.querySelector("style")) {
        addPageStyle(document);
    }
    showMessage(document, message);
    handles.rejectReady(new Error(message));
});
