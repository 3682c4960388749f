// The box the particles fly through: every place their position keys put
// them, in the scene's world. Particles are the animated nodes of a
// recording; a file without position animation is framed on what it draws.
import { Vector3 } from "@babylonjs/core/Maths/math.vector.js";

function growBox(box, point) {
    if (!box) {
        return { min: point.clone(), max: point.clone() };
    }
    box.min.minimizeInPlace(point);
    box.max.maximizeInPlace(point);
    return box;
}

function keyedPlaces(animationGroups) {
    let box = null;
    const world = new Vector3();
    for (const group of animationGroups) {
        for (const { target, animation } of group.targetedAnimations) {
            if (animation.targetProperty !== "position" || !target.getWorldMatrix) {
                continue;
            }
            const parent = target.parent;
            const toWorld = parent ? parent.computeWorldMatrix(true) : null;
            for (const key of animation.getKeys()) {
                if (toWorld) {
                    Vector3.TransformCoordinatesToRef(key.value, toWorld, world);
                } else {
                    world.copyFrom(key.value);
                }
                box = growBox(box, world);
            }
        }
    }
    return box;
}

function drawnExtent(scene, meshes) {
    const drawn = new Set(meshes.filter((mesh) => mesh.getTotalVertices() > 0 && mesh.isVisible));
    if (drawn.size === 0) {
        return null;
    }
    const { min, max } = scene.getWorldExtends((mesh) => drawn.has(mesh));
    return { min, max };
}

// { min, max } in scene coordinates, or null for an empty scene.
export function particleBounds(scene, container) {
    return keyedPlaces(container.animationGroups) ?? drawnExtent(scene, container.meshes);
}
