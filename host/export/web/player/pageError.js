// A failure the page explains to its reader in one sentence, as opposed to
// a fault of the page itself.
export class PageError extends Error {
    constructor(message) {
        super(message);
        this.name = "PageError";
    }
}
