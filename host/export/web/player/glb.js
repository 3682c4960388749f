// What the page needs to know of a glb before Babylon.js sees it: that it is
// one (else one clear message), and its timeline. A recording of ours says
// its frame rate and frame range in asset.extras.emberdrift; any other glb
// plays at 30 frames per second over the length of its animations.
import { PageError } from "./pageError.js";

const MAGIC_GLTF = 0x46546c67; // "glTF"
const CHUNK_JSON = 0x4e4f534a; // "JSON"
const HEADER_BYTES = 12;
const CHUNK_HEADER_BYTES = 8;

export const DEFAULT_FRAME_RATE = 30;

// The glb's JSON document; throws a PageError naming `name` when the bytes
// are not a whole glTF 2.0 binary file.
export function readGlbJson(bytes, name) {
    if (bytes.length < HEADER_BYTES || new DataView(bytes.buffer, bytes.byteOffset, 4).getUint32(0, true) !== MAGIC_GLTF) {
        throw new PageError(`${name} is not a glb file (a binary glTF 2.0 file).`);
    }
    const view = new DataView(bytes.buffer, bytes.byteOffset, bytes.byteLength);
    const version = view.getUint32(4, true);
    if (version !== 2) {
        throw new PageError(`${name} is a glb of glTF version ${version}; this page plays glTF 2.0.`);
    }
    const length = view.getUint32(8, true);
    if (length > bytes.length) {
        throw new PageError(`${name} is cut short: it should have ${length} bytes and has ${bytes.length}.`);
    }
    const jsonLength = bytes.length >= HEADER_BYTES + CHUNK_HEADER_BYTES ? view.getUint32(12, true) : 0;
    const start = HEADER_BYTES + CHUNK_HEADER_BYTES;
    if (jsonLength === 0 || start + jsonLength > length || view.getUint32(16, true) !== CHUNK_JSON) {
        throw new PageError(`${name} is broken: it does not begin with its JSON chunk.`);
    }
    try {
        return JSON.parse(new TextDecoder().decode(bytes.subarray(start, start + jsonLength)));
    } catch (error) {
        throw new PageError(`${name} is broken: its JSON cannot be read (${error.message}).`);
    }
}

function finiteOr(value, fallback) {
    return typeof value === "number" && Number.isFinite(value) ? value : fallback;
}

// The latest key time of all animations, in seconds (0 without any).
function animationEnd(json) {
    let end = 0;
    for (const animation of json.animations ?? []) {
        for (const sampler of animation.samplers ?? []) {
            const accessor = json.accessors?.[sampler.input];
            const max = accessor?.max?.[0];
            if (typeof max === "number" && Number.isFinite(max)) {
                end = Math.max(end, max);
            }
        }
    }
    return end;
}

// { frameRate, firstFrame, lastFrame, fromRecording }: the frames the page
// steps through, whole numbers, firstFrame <= lastFrame.
export function timelineOf(json) {
    const extras = json.asset?.extras?.emberdrift;
    const fromRecording = typeof extras === "object" && extras !== null;
    const ours = fromRecording ? extras : {};
    const rate = finiteOr(ours.frameRate, DEFAULT_FRAME_RATE);
    const frameRate = rate > 0 ? rate : DEFAULT_FRAME_RATE;
    const firstFrame = Math.round(finiteOr(ours.firstFrame, 0));
    const lastFrame = Math.round(finiteOr(ours.lastFrame, Math.round(animationEnd(json) * frameRate)));
    return { frameRate, firstFrame, lastFrame: Math.max(firstFrame, lastFrame), fromRecording };
}
