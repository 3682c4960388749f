// The recording the page carries: a JSON header naming it, then its bytes as
// base64 in parts of a few megabytes each (a browser's longest string would
// cap one part, and decoding part by part keeps the peak memory low).
import { PageError } from "./pageError.js";

const HEADER_ID = "emberdrift-recording";
const PART_SELECTOR = "script.emberdrift-glb";

function decodePart(text) {
    if (typeof Uint8Array.fromBase64 === "function") {
        return Uint8Array.fromBase64(text);
    }
    const binary = atob(text);
    const bytes = new Uint8Array(binary.length);
    for (let i = 0; i < binary.length; ++i) {
        bytes[i] = binary.charCodeAt(i);
    }
    return bytes;
}

// { name, bytes: Uint8Array } of the recording written into the page.
export function readEmbeddedRecording(doc) {
    const header = doc.getElementById(HEADER_ID);
    if (!header) {
        throw new PageError("This page holds no recording.");
    }
    let info;
    try {
        info = JSON.parse(header.textContent);
    } catch (error) {
        throw new PageError(`This page's recording header cannot be read: ${error.message}`);
    }
    const name = typeof info.name === "string" && info.name ? info.name : "the recording";
    const parts = doc.querySelectorAll(PART_SELECTOR);
    const bytes = new Uint8Array(info.bytes);
    let offset = 0;
    try {
        for (const part of parts) {
            const decoded = decodePart(part.textContent.trim());
            if (offset + decoded.length > bytes.length) {
                throw new Error("more bytes than its header says");
            }
            bytes.set(decoded, offset);
            offset += decoded.length;
        }
    } catch (error) {
        throw new PageError(`${name} is damaged in this page: ${error.message}`);
    }
    if (offset !== bytes.length) {
        throw new PageError(`${name} is damaged in this page: ${offset} of its ${bytes.length} bytes are there.`);
    }
    return { name, bytes };
}
