// ObjectBase — the root of the engine's object classes. Particles and forces
// are freed through a reference to it, so its destructor is virtual.
#pragma once

class TObject {
public:
    TObject() = default;
    virtual ~TObject() = default;
};
