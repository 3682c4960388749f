// The recording on a Babylon.js canvas: the glb loaded into a right-handed
// y-up scene (glTF's own frame, so nothing is mirrored), the viewport's
// background and a light like its own, the orbit camera, and each frame put
// in place through the file's animations: placements, the visibility of each
// life (KHR_node_visibility) and its colours (KHR_animation_pointer).
import { Engine } from "@babylonjs/core/Engines/engine.js";
import { Scene } from "@babylonjs/core/scene.js";
import { Color3, Color4 } from "@babylonjs/core/Maths/math.color.js";
import { Vector3 } from "@babylonjs/core/Maths/math.vector.js";
import { HemisphericLight } from "@babylonjs/core/Lights/hemisphericLight.js";
import { DirectionalLight } from "@babylonjs/core/Lights/directionalLight.js";
import { LoadAssetContainerAsync } from "@babylonjs/core/Loading/sceneLoader.js";
import "@babylonjs/loaders/glTF/2.0/glTFLoader.js";
import "@babylonjs/loaders/glTF/2.0/Extensions/KHR_animation_pointer.js";
import "@babylonjs/loaders/glTF/2.0/Extensions/KHR_node_visibility.js";
import { GLTFLoaderAnimationStartMode } from "@babylonjs/loaders/glTF/glTFFileLoader.js";
import { PageError } from "./pageError.js";

const BACKGROUND = new Color4(51 / 255, 56 / 255, 64 / 255, 1);
// A key stored at float precision may fall a hair after its frame's time;
// showing each frame a thousandth of a frame late counts it for its frame,
// as the modeller's timeline does (the last key at or before the frame).
const FRAME_NUDGE = 1e-3;

export function createEngine(canvas) {
    let engine;
    try {
        engine = new Engine(canvas, true, { preserveDrawingBuffer: true, stencil: false, disableWebGL2Support: false }, true);
    } catch (error) {
        throw new PageError(`This browser cannot draw the recording: ${error.message}`);
    }
    if (!engine._gl) {
        throw new PageError("This browser cannot draw the recording: it has no WebGL.");
    }
    return engine;
}

export function createScene(engine) {
    const scene = new Scene(engine);
    scene.useRightHandedSystem = true;
    scene.clearColor = BACKGROUND;
    scene.ambientColor = new Color3(1, 1, 1);
    const sky = new HemisphericLight("sky", new Vector3(0, 1, 0), scene);
    sky.intensity = 0.9;
    sky.groundColor = new Color3(0.35, 0.35, 0.38);
    // A key light from over the viewer's shoulder, turned with the camera.
    const key = new DirectionalLight("key", new Vector3(0, 0, -1), scene);
    key.intensity = 1.6;
    return { scene, key };
}

export async function loadRecording(scene, bytes, name, frameRate) {
    try {
        const container = await LoadAssetContainerAsync(bytes, scene, {
            pluginExtension: ".glb",
            name,
            pluginOptions: {
                gltf: { targetFps: frameRate, animationStartMode: GLTFLoaderAnimationStartMode.NONE },
            },
        });
        container.addAllToScene();
        // Started and held still: a frame is shown by going to it.
        for (const group of container.animationGroups) {
            group.start(false, 1, group.from, group.to);
            group.pause();
        }
        return container;
    } catch (error) {
        throw new PageError(`${name} cannot be played: ${error?.message ?? error}`);
    }
}

export function showFrame(container, frame) {
    for (const group of container.animationGroups) {
        group.goToFrame(frame + FRAME_NUDGE);
    }
}

// Keeps the key light coming from above and behind the eye.
export function followCamera(key, camera) {
    const aim = () => {
        const forward = camera.target.subtract(camera.position).normalize();
        key.direction = forward.add(new Vector3(0, -0.6, 0)).normalize();
    };
    aim();
    camera.onViewMatrixChangedObservable.add(aim);
}
