// The page's clock: whole frames of the recording, stepped at its frame rate
// while playing, looping from the last frame back to the first. Every frame
// shown is one the recording has, so a paused frame and a played one match.
export class Playback {
    constructor({ firstFrame, lastFrame, frameRate }) {
        this.firstFrame = firstFrame;
        this.lastFrame = lastFrame;
        this.frameRate = frameRate;
        this.frame = firstFrame;
        this.playing = false;
        this.startedAt = 0;
    }

    get frameCount() {
        return this.lastFrame - this.firstFrame + 1;
    }

    clamp(frame) {
        return Math.min(this.lastFrame, Math.max(this.firstFrame, Math.round(frame)));
    }

    play(now) {
        if (this.frameCount < 2) {
            return;
        }
        if (this.frame >= this.lastFrame) {
            this.frame = this.firstFrame;
        }
        this.playing = true;
        this.startedAt = now - ((this.frame - this.firstFrame) * 1000) / this.frameRate;
    }

    pause() {
        this.playing = false;
    }

    // Shows `frame` from now on; playing goes on from there.
    seek(frame, now) {
        this.frame = this.clamp(frame);
        if (this.playing) {
            this.startedAt = now - ((this.frame - this.firstFrame) * 1000) / this.frameRate;
        }
    }

    // Advances to the frame due at `now`; true when it changed.
    tick(now) {
        if (!this.playing) {
            return false;
        }
        const elapsed = Math.floor(((now - this.startedAt) * this.frameRate) / 1000);
        const frame = this.firstFrame + (((elapsed % this.frameCount) + this.frameCount) % this.frameCount);
        if (frame === this.frame) {
            return false;
        }
        this.frame = frame;
        return true;
    }
}
