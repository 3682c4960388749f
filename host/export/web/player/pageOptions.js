// The page's options, from its address: the query and the hash are read
// alike (the hash wins), so that a link can carry them either way.
//
//   target=X,Y,Z   the point the camera looks at, in the modeller's z-up world
//   distance=D     from the target to the eye
//   yaw=DEG        about the world z axis: 0 looks from the +x side, 90 from +y
//   pitch=DEG      above the ground plane (held within ±89)
//   fov=DEG        vertical field of view (45)
//   frame=N        the frame shown first
//   play=0         start paused (the page plays from the start otherwise)
//   ui=0           no controls, name or notices over the picture
//   grid=0         no ground grid and axes
//
// The camera keys are those of a scenario's "camera"; any of them left out
// takes the value of the camera framed on the particles. A value that cannot
// be read is left out with a notice, never a failure.

const CAMERA_NUMBERS = ["distance", "yaw", "pitch", "fov"];

function parameters(location) {
    const merged = new URLSearchParams(location.search);
    const hash = location.hash.startsWith("#") ? location.hash.slice(1) : location.hash;
    for (const [key, value] of new URLSearchParams(hash)) {
        merged.set(key, value);
    }
    return merged;
}

function readNumber(text) {
    const value = text.trim() === "" ? NaN : Number(text);
    return Number.isFinite(value) ? value : undefined;
}

function readSwitch(params, key, notices) {
    if (!params.has(key)) {
        return true;
    }
    const value = params.get(key).trim().toLowerCase();
    if (["0", "false", "off", "no"].includes(value)) {
        return false;
    }
    if (["1", "true", "on", "yes", ""].includes(value)) {
        return true;
    }
    notices.push(`"${key}=${params.get(key)}" is left out: it must be 0 or 1.`);
    return true;
}

function readCamera(params, notices) {
    const camera = {};
    if (params.has("target")) {
        const parts = params.get("target").split(",").map(readNumber);
        if (parts.length === 3 && parts.every((v) => v !== undefined)) {
            camera.target = parts;
        } else {
            notices.push(`"target=${params.get("target")}" is left out: it must be three numbers, x,y,z.`);
        }
    }
    for (const key of CAMERA_NUMBERS) {
        if (!params.has(key)) {
            continue;
        }
        const value = readNumber(params.get(key));
        const positive = key === "distance" || key === "fov";
        if (value === undefined || (positive && value <= 0) || (key === "fov" && value >= 180)) {
            const range = key === "fov" ? "a number of degrees between 0 and 180" : positive ? "a number above 0" : "a number";
            notices.push(`"${key}=${params.get(key)}" is left out: it must be ${range}.`);
        } else {
            camera[key] = value;
        }
    }
    return camera;
}

// { camera: {target?, distance?, yaw?, pitch?, fov?}, frame?, play, ui, grid, notices: [text] }
export function readPageOptions(location) {
    const params = parameters(location);
    const notices = [];
    const options = {
        camera: readCamera(params, notices),
        play: readSwitch(params, "play", notices),
        ui: readSwitch(params, "ui", notices),
        grid: readSwitch(params, "grid", notices),
        notices,
    };
    if (params.has("frame")) {
        const frame = readNumber(params.get("frame"));
        if (frame === undefined) {
            notices.push(`"frame=${params.get("frame")}" is left out: it must be a frame number.`);
        } else {
            options.frame = Math.round(frame);
        }
    }
    return options;
}
