// The modeller viewport's orbit camera, in the modeller's z-up world, on the
// page's y-up glTF scene. The eye circles `target` at `distance`, turned by
// yaw about z (0: on the +x side, growing towards +y), raised by pitch above
// the xy plane, with a vertical field of view; near and far planes follow
// the distance as in the viewport, so the same camera draws the same picture.
//
// The exporter turns the modeller's (x, y, z) into glTF's (x, z, -y). In the
// page's right-handed y-up scene an ArcRotateCamera puts its eye at
// target + radius (cos a sin b, cos b, sin a sin b), which is that direction
// for a = -yaw and b = 90° - pitch.
import { ArcRotateCamera } from "@babylonjs/core/Cameras/arcRotateCamera.js";
import { Vector3 } from "@babylonjs/core/Maths/math.vector.js";

export const DEFAULT_CAMERA = { target: [0, 0, 0], distance: 10, yaw: -60, pitch: 25, fov: 45 };
const MAX_PITCH = 89;
const FRAME_MARGIN = 1.1;
const MIN_FRAMED_RADIUS = 0.5;

const radians = (degrees) => (degrees * Math.PI) / 180;
const degrees = (radians) => (radians * 180) / Math.PI;

export const hostToScene = ([x, y, z]) => new Vector3(x, z, -y);
export const sceneToHost = (v) => [v.x, -v.z, v.y];

// The planes the viewport uses for a camera at `distance`.
function clipPlanes(camera) {
    camera.minZ = Math.max(camera.radius * 0.01, 1e-4);
    camera.maxZ = Math.max(camera.radius * 100, 1);
}

export function applyHostCamera(camera, host) {
    const pitch = Math.min(MAX_PITCH, Math.max(-MAX_PITCH, host.pitch));
    camera.setTarget(hostToScene(host.target));
    camera.alpha = -radians(host.yaw);
    camera.beta = radians(90 - pitch);
    camera.radius = host.distance;
    camera.fov = radians(host.fov);
    clipPlanes(camera);
}

export function hostCameraOf(camera) {
    return {
        target: sceneToHost(camera.target),
        distance: camera.radius,
        yaw: -degrees(camera.alpha),
        pitch: 90 - degrees(camera.beta),
        fov: degrees(camera.fov),
    };
}

// Target and distance that frame a box of scene points as the viewport
// frames its scene: from the box's centre, far enough that the sphere around
// the box fills the narrower field of view.
export function framing(box, fovDegrees, aspect) {
    if (!box) {
        return { target: DEFAULT_CAMERA.target, distance: DEFAULT_CAMERA.distance };
    }
    const halfVertical = radians(fovDegrees) / 2;
    const halfHorizontal = Math.atan(Math.tan(halfVertical) * (aspect > 0 ? aspect : 1));
    const halfFov = Math.min(halfVertical, halfHorizontal);
    const centre = box.min.add(box.max).scale(0.5);
    const radius = Math.max(box.max.subtract(box.min).length() / 2, MIN_FRAMED_RADIUS);
    return { target: sceneToHost(centre), distance: (radius / Math.sin(halfFov)) * FRAME_MARGIN };
}

export function createOrbitCamera(scene, canvas, host) {
    const camera = new ArcRotateCamera("camera", 0, 0, 1, Vector3.Zero(), scene);
    applyHostCamera(camera, host);
    camera.lowerBetaLimit = radians(90 - MAX_PITCH);
    camera.upperBetaLimit = radians(90 + MAX_PITCH);
    camera.wheelDeltaPercentage = 0.01;
    camera.attachControl(canvas, true);
    // Panning (right button, or ctrl with the left) moves the target by the
    // same share of the view at any distance.
    const followDistance = () => {
        clipPlanes(camera);
        camera.panningSensibility = 1000 / Math.max(camera.radius, 1e-3);
    };
    followDistance();
    camera.onViewMatrixChangedObservable.add(followDistance);
    return camera;
}
