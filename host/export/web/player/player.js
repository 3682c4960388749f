// The player: the page's clock, the recording's animations put at its frame,
// the controls kept in step, and a render loop that draws only when
// something changed (a frame, the camera, the window), so that a paused
// page costs nothing.
import { showFrame } from "./recordingView.js";

function cameraMoving(camera) {
    return (
        camera.inertialAlphaOffset !== 0 ||
        camera.inertialBetaOffset !== 0 ||
        camera.inertialRadiusOffset !== 0 ||
        camera.inertialPanningX !== 0 ||
        camera.inertialPanningY !== 0
    );
}

export class Player {
    constructor({ engine, scene, camera, container, playback }) {
        Object.assign(this, { engine, scene, camera, container, playback });
        this.controls = null;
        this.dirty = true;
        this.pointerDown = false;
        this.shownFrame = NaN;
    }

    get frame() {
        return this.playback.frame;
    }

    get playing() {
        return this.playback.playing;
    }

    refresh() {
        if (this.playback.frame !== this.shownFrame) {
            showFrame(this.container, this.playback.frame);
            this.shownFrame = this.playback.frame;
        }
        this.controls?.update(this.playback.frame, this.playback.playing);
        this.dirty = true;
    }

    seek(frame) {
        this.playback.seek(frame, performance.now());
        this.refresh();
    }

    toggle() {
        if (this.playback.playing) {
            this.playback.pause();
        } else {
            this.playback.play(performance.now());
        }
        this.refresh();
    }

    // Redraws on the pointer, the wheel and a new window size.
    watchInput(canvas, win) {
        canvas.addEventListener("pointerdown", () => (this.pointerDown = true));
        win.addEventListener("pointerup", () => (this.pointerDown = false));
        canvas.addEventListener("wheel", () => (this.dirty = true), { passive: true });
        win.addEventListener("resize", () => {
            this.engine.resize();
            this.dirty = true;
        });
    }

    run() {
        this.engine.runRenderLoop(() => {
            if (this.playback.tick(performance.now())) {
                this.refresh();
            }
            if (this.dirty || this.pointerDown || cameraMoving(this.camera)) {
                this.dirty = false;
                this.scene.render();
            }
        });
    }

    // Resolves once the next drawing is on the screen.
    whenDrawn() {
        this.dirty = true;
        return new Promise((resolve) => {
            this.scene.onAfterRenderObservable.addOnce(() => requestAnimationFrame(() => resolve()));
        });
    }
}
