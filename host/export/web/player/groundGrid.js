// The modeller viewport's ground grid and axes, in the page: lines in the
// modeller's ground plane (z = 0) spaced by a power of ten that follows the
// camera's distance, laid on whole steps around the point the camera looks
// at, and the x, y and z axes from the origin in red, green and blue. Like
// the viewport, a stretch of grid line on the positive half of an axis is
// left to the axis. Lines are laid in pieces of one step: some browsers'
// software renderers drop a whole line that passes behind the eye.
import { Color4 } from "@babylonjs/core/Maths/math.color.js";
import { CreateLineSystem } from "@babylonjs/core/Meshes/Builders/linesBuilder.js";
import { hostToScene } from "./hostCamera.js";

const HALF_LINES = 20;
const rgb = (r, g, b) => new Color4(r / 255, g / 255, b / 255, 1);
const GRID = rgb(92, 98, 108);
const AXES = [rgb(225, 62, 62), rgb(84, 200, 84), rgb(72, 118, 235)];

function layoutFor(camera, hostTarget) {
    const distance = camera.radius > 0 ? camera.radius : 1;
    const step = Math.pow(10, Math.round(Math.log10(distance / 10)));
    return { step, centreX: Math.round(hostTarget[0] / step), centreY: Math.round(hostTarget[1] / step) };
}

function sameLayout(a, b) {
    return a && b && a.step === b.step && a.centreX === b.centreX && a.centreY === b.centreY;
}

function linesOf({ step, centreX, centreY }) {
    const lines = [];
    const colors = [];
    const extent = step * HALF_LINES;
    const axisLength = [extent, extent, extent / 2];
    const add = (from, to, color) => {
        lines.push([hostToScene(from), hostToScene(to)]);
        colors.push([color, color]);
    };
    // A grid line along `axis` (0: x, 1: y) at `across` on the other one.
    const gridLine = (axis, across, from, to) => {
        const point = (along) => (axis === 0 ? [along, across, 0] : [across, along, 0]);
        const segment = (a, b) => {
            for (let at = a; b - at > step * 1e-3; at += step) {
                add(point(at), point(Math.min(b, at + step)), GRID);
            }
        };
        if (across !== 0) {
            segment(from, to);
            return;
        }
        segment(from, Math.min(to, 0));
        segment(Math.max(from, axisLength[axis]), to);
    };
    const xFrom = (centreX - HALF_LINES) * step, xTo = (centreX + HALF_LINES) * step;
    const yFrom = (centreY - HALF_LINES) * step, yTo = (centreY + HALF_LINES) * step;
    for (let i = -HALF_LINES; i <= HALF_LINES; ++i) {
        gridLine(0, (centreY + i) * step, xFrom, xTo);
        gridLine(1, (centreX + i) * step, yFrom, yTo);
    }
    for (let axis = 0; axis < 3; ++axis) {
        for (let at = 0; at < axisLength[axis] - step * 1e-3; at += step) {
            const from = [0, 0, 0];
            const to = [0, 0, 0];
            from[axis] = at;
            to[axis] = Math.min(axisLength[axis], at + step);
            add(from, to, AXES[axis]);
        }
    }
    return { lines, colors };
}

// Keeps the grid laid out for the camera; returns a function that shows or
// hides it.
export function addGroundGrid(scene, camera, hostTargetOf) {
    let layout = null;
    let mesh = null;
    let shown = true;
    const relayout = () => {
        const next = layoutFor(camera, hostTargetOf());
        if (sameLayout(layout, next)) {
            return;
        }
        layout = next;
        mesh?.dispose();
        mesh = CreateLineSystem("groundGrid", { ...linesOf(layout), useVertexAlpha: false }, scene);
        mesh.isPickable = false;
        mesh.setEnabled(shown);
    };
    relayout();
    camera.onViewMatrixChangedObservable.add(relayout);
    return (show) => {
        shown = show;
        mesh?.setEnabled(show);
    };
}
