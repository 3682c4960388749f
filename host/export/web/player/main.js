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
import { createEngine, createScene, followCamera, loadRecording } from "./recordingView.js";
import { Player } from "./player.js";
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

function keyboard(doc, player) {
    doc.addEventListener("keydown", (event) => {
        if (event.target instanceof HTMLInputElement && event.target.type !== "range") {
            return;
        }
        const step = { ArrowLeft: -1, ArrowRight: 1, Home: -Infinity, End: Infinity }[event.key];
        if (event.key === " ") {
            player.toggle();
        } else if (step !== undefined) {
            player.seek(player.frame + step);
        } else {
            return;
        }
        event.preventDefault();
    });
}

// The recording in its scene, the camera on it and the grid under it.
async function buildView(doc, options, name, bytes, timeline) {
    const canvas = createCanvas(doc);
    const engine = createEngine(canvas);
    const { scene, key } = createScene(engine);
    const container = await loadRecording(scene, bytes, name, timeline.frameRate);
    const aspect = canvas.clientWidth / Math.max(1, canvas.clientHeight);
    const camera = createOrbitCamera(scene, canvas, initialCamera(options, particleBounds(scene, container), aspect));
    // The arrow keys step through the frames rather than turn the camera.
    camera.inputs.removeByType("ArcRotateCameraKeyboardMoveInput");
    followCamera(key, camera);
    addGroundGrid(scene, camera, () => hostCameraOf(camera).target)(options.grid);
    return { canvas, engine, scene, camera, container };
}

function publish(api, player, info) {
    Object.assign(api, info, {
        seek(frame) {
            player.playback.pause();
            player.seek(frame);
            return player.whenDrawn().then(() => player.frame);
        },
        play() {
            if (!player.playing) {
                player.toggle();
            }
        },
        pause() {
            if (player.playing) {
                player.toggle();
            }
        },
        camera: () => hostCameraOf(player.camera),
    });
    Object.defineProperties(api, {
        frame: { get: () => player.frame, enumerable: true },
        playing: { get: () => player.playing, enumerable: true },
    });
}

async function start(doc, win, { api, resolveReady }) {
    const options = readPageOptions(win.location);
    addPageStyle(doc);
    const { name, bytes } = readEmbeddedRecording(doc);
    doc.title = `${name} \u2014 Emberdrift`;
    const timeline = timelineOf(readGlbJson(bytes, name));
    const view = await buildView(doc, options, name, bytes, timeline);
    const player = new Player({ ...view, playback: new Playback(timeline) });
    if (options.ui) {
        player.controls = createControls(doc, { name, ...timeline }, {
            onToggle: () => player.toggle(),
            onSeek: (frame) => player.seek(frame),
        });
        showNotices(doc, options.notices);
    }
    player.watchInput(view.canvas, win);
    keyboard(doc, player);
    player.seek(options.frame ?? timeline.firstFrame);
    await view.scene.whenReadyAsync();
    player.run();
    await player.whenDrawn();

    const info = { name, ...timeline, frameCount: player.playback.frameCount };
    publish(api, player, info);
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
