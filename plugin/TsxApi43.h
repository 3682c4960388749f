/*
 * TsxApi43.h — the host modeller's extension interface, as the plug-in sees it.
 *
 * Our own declarations: every function here is implemented by the stand-in
 * host library `libtsxapi` (host/tsxapi) and imported by name by the module.
 * All functions use the C calling convention. Every object, material, shader
 * info and parameter value is an opaque 32-bit handle; 0 means none. Every
 * call refuses 0, a stale handle and a handle of the wrong kind: it then does
 * nothing and returns 0 (or a null pointer).
 *
 * Conventions of the host (see docs/architecture.md):
 *  - right-handed coordinates, z up;
 *  - rotations in radians; a node's rotation (x, y, z) is applied about the
 *    fixed world axes x first, then y, then z (R = Rz * Ry * Rx);
 *  - every rotation follows the right-hand rule: turning (0, 0, 1) about y by
 *    theta gives (sin theta, 0, cos theta);
 *  - a node's size is its extent along its own axes, in length units;
 *  - vector operations change their first argument in place and return it.
 */
#ifndef TSXAPI43_H
#define TSXAPI43_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* ---- handles and shared types ------------------------------------------ */

typedef uint32_t tsxHANDLE;
typedef tsxHANDLE tsxSOBJ;       /* any scene object */
typedef tsxHANDLE tsxGNODE;      /* a node: has location, rotation and size */
typedef tsxHANDLE tsxMNODE;      /* a model node: can be hidden */
typedef tsxHANDLE tsxPOLYHEDRON; /* a polyhedron object */
typedef tsxHANDLE tsxMETABALL;   /* a metaball group or one of its primitives */
typedef tsxHANDLE tsxMATERIAL;
typedef tsxHANDLE tsxSHADERINFO;
typedef tsxHANDLE tsxPARAMVALUE;

/* A window of the host application (the host's own widget object). */
typedef void* tsxHWND;

typedef struct TVec3f {
    float x, y, z;
} TVec3f;

typedef struct TColorRGBA {
    uint8_t red, green, blue, alpha;
} TColorRGBA;

/* A pair of texture coordinates (8 bytes). */
typedef struct tsxUV {
    float u, v;
} tsxUV;

/* An affine transform: out = m * (x, y, z, 1), rows of (r0 r1 r2 t). */
typedef struct tsxTXMX3f {
    float m[3][4];
} tsxTXMX3f;

/* One corner of a face: 16 bytes. */
typedef struct tsxFACEVX {
    int32_t vertexIndex; /* 0: index into the polyhedron's vertex array */
    int32_t uvIndex;     /* 4: index into the polyhedron's UV array */
    uint8_t reserved[8]; /* 8: kept by the host, copied with the face */
} tsxFACEVX;

/* A face record. The pointer is of native width; the fields behind it keep
 * their offsets on 32-bit and 64-bit targets alike. */
typedef struct tsxFACE {
    int16_t nbrVxs; /* 0: number of corners */
    tsxFACEVX* vxs; /* 4 on 32-bit targets, 8 on 64-bit targets */
#if UINTPTR_MAX == 0xFFFFFFFFu
    uint8_t hostReserved[8]; /* 8..15 on 32-bit targets */
#endif
    uint8_t flags[3];      /* 16, 17, 18: the face's three corner-order bytes */
    uint8_t reserved19;    /* 19 */
    int16_t materialIndex; /* 20: index of the face's material in its polyhedron */
    int16_t reserved22;    /* 22 */
} tsxFACE;

#ifdef __cplusplus
static_assert(sizeof(tsxFACEVX) == 16, "face-vertex entry is 16 bytes");
static_assert(offsetof(tsxFACE, flags) == 16, "face flags at offset 16");
static_assert(offsetof(tsxFACE, materialIndex) == 20, "face material index at offset 20");
static_assert(sizeof(void*) != 4 || offsetof(tsxFACE, vxs) == 4, "32-bit face corner pointer at 4");
static_assert(sizeof(TVec3f) == 12, "TVec3f is 12 bytes");
static_assert(sizeof(TColorRGBA) == 4, "TColorRGBA is 4 bytes");
static_assert(sizeof(tsxUV) == 8, "UV entry is 8 bytes");
#endif

/* Object type codes returned by tsxSobjGetType (compare on the low byte). */
enum {
    tsxTYPE_NULL = 0,
    tsxTYPE_MATERIAL = 20,
    tsxTYPE_SHADERINFO = 21,
    tsxTYPE_PARAMVALUE = 22,
    tsxTYPE_POLYHEDRON = 201, /* 0xC9 */
    tsxTYPE_METABALL_GROUP = 210,
    tsxTYPE_METABALL_PRIMITIVE = 211
};

/* Key kinds of tsxSobjSetFrame. */
enum {
    tsxFRAME_PLACEMENT = 3,   /* location, rotation and size of a node */
    tsxFRAME_VISIBILITY = 24, /* shown or hidden */
    tsxFRAME_MATERIAL = 25    /* a material's colour state */
};

/* Shader slots of a material (tsxMaterialGetShaderInfo). */
enum { tsxSHADER_COLOR = 1, tsxSHADER_REFLECTANCE = 2, tsxSHADER_DISPLACEMENT = 3, tsxSHADER_TRANSPARENCY = 4 };

/* Parameter value types (tsxParameterValueGetType). Non-text data is at most
 * tsxPARAM_MAX_DATA bytes; shader names at most 255 characters plus the NUL. */
enum {
    tsxPARAM_FLOAT = 1,  /* one float, 4 bytes */
    tsxPARAM_INT = 2,    /* one int32, 4 bytes */
    tsxPARAM_COLOR = 3,  /* red, green, blue, alpha as floats 0..1, 16 bytes */
    tsxPARAM_VECTOR = 4, /* TVec3f, 12 bytes */
    tsxPARAM_TABLE = 5,  /* a block of up to 512 bytes */
    tsxPARAM_TEXT = 9,   /* a NUL-terminated text: data is a char pointer */
    tsxPARAM_SHADER = 10 /* a nested shader */
};
enum { tsxPARAM_MAX_DATA = 512, tsxSHADER_NAME_SIZE = 256 };

/* ---- views and selection ------------------------------------------------- */

tsxHWND tsxGetMainViewHwnd(void);
void tsxAViewRefresh(void);
void tsxAllViewsRefresh(void);
tsxSOBJ tsxGetCurrentSelection(void);
int tsxSelectSobj(tsxSOBJ obj, int addToSelection, int flags);

/* ---- scene objects ------------------------------------------------------- */

int tsxSobjGetType(tsxSOBJ obj);
int tsxSceneAddObject(tsxSOBJ obj, int flags);
void tsxSobjDelete(tsxSOBJ obj); /* objects, primitives and materials */
int tsxSobjSetFrame(tsxSOBJ obj, int kind);

/* ---- nodes --------------------------------------------------------------- */

int tsxGNodeGetLocation(tsxGNODE node, TVec3f* location);
int tsxGNodeSetLocation(tsxGNODE node, TVec3f* location);
int tsxGNodeSetRotation(tsxGNODE node, TVec3f* rotation);
int tsxGNodeSetSize(tsxGNODE node, TVec3f* size);
/* Turns the node about the line through `center` along `axis` by `angle`. */
int tsxGNodeRotate(tsxGNODE node, TVec3f* center, TVec3f* axis, float angle, int flags);
/* The node's rotation and translation, without its size. */
int tsxGNodeGetPureTransform(tsxGNODE node, tsxTXMX3f* transform);
int tsxGNodeCopy(tsxGNODE source, tsxGNODE* copy);
int tsxGNodeCreateScript(tsxGNODE node);
int tsxIsMNode(tsxSOBJ obj);
int tsxMNodeSetVisible(tsxMNODE node);
int tsxMNodeSetInvisible(tsxMNODE node);
/* Moves the node's axes to `position` without moving its geometry. */
int tsxMNodeSetAxesPosition(tsxMNODE node, TVec3f* position);

/* ---- primitives ---------------------------------------------------------- */

tsxPOLYHEDRON tsxCreatePlane(int segments, float size);
tsxPOLYHEDRON tsxCreateCube(int segments, float sizeX, float sizeY, float sizeZ);
tsxPOLYHEDRON tsxCreateSphere(int longitudeSegments, int latitudeSegments, float radius);
int tsxMetaballCreate(tsxMETABALL* group);
int tsxMetaballPrimitiveCreate(tsxMETABALL group, tsxMETABALL* primitive, int flags);
int tsxMetaballRefresh(tsxMETABALL group, int rebuild, int redraw);

/* ---- polyhedron geometry --------------------------------------------------
 * Arrays returned by the getters belong to the polyhedron. Arrays given to
 * the setters must come from tsxCalloc (faces from tsxFaceAlloc/tsxFaceCopy,
 * their corners from tsxCalloc); the polyhedron owns them from then on. */

tsxPOLYHEDRON tsxPolyhCreate(void);
int tsxPolyhGetNbrFaces(tsxPOLYHEDRON poly);
tsxFACE** tsxPolyhGetFaceptrArray(tsxPOLYHEDRON poly);
TVec3f* tsxPolyhGetVxArray(tsxPOLYHEDRON poly);
tsxUV* tsxPolyhGetUVArray(tsxPOLYHEDRON poly);
int tsxPolyhGetFaceNormal(tsxPOLYHEDRON poly, tsxFACE* face, TVec3f* normal);
int tsxPolyhGetVxTxmx(tsxPOLYHEDRON poly, tsxTXMX3f* transform);
int tsxPolyhSetVxTxmx(tsxPOLYHEDRON poly, tsxTXMX3f* transform);
int tsxPolyhSetVxs(tsxPOLYHEDRON poly, int count, TVec3f* vertices);
int tsxPolyhSetUVArray(tsxPOLYHEDRON poly, int count, tsxUV* uvs);
int tsxPolyhSetFaces(tsxPOLYHEDRON poly, int count, tsxFACE** faces);
int tsxPolyhComputeFaceAdjacency(tsxPOLYHEDRON poly);
int tsxPolyhMarkTopologyChange(tsxPOLYHEDRON poly);
int tsxPolyhMarkGeomChange(tsxPOLYHEDRON poly);
tsxFACE* tsxFaceAlloc(void);                    /* a zero-filled face record */
int tsxFaceCopy(tsxFACE** copy, tsxFACE* face); /* a deep copy, corners included */
void* tsxCalloc(int count, int size);           /* zero-filled host memory */

/* ---- materials ----------------------------------------------------------- */

tsxMATERIAL tsxMaterialCreate(void);
void tsxMaterialDestroy(tsxMATERIAL material);
int tsxMaterialSetColor(tsxMATERIAL material, TColorRGBA* color);
int tsxMaterialCreateCopyActive(tsxMATERIAL* copy);
int tsxMaterialSetActive(tsxMATERIAL material);
/* Takes the material's colour from its colour shader's parameters. */
int tsxMaterialFixColor(tsxMATERIAL material);
/* Gives every face of the object its own copy of `material`. */
int tsxPolyhPaint(tsxPOLYHEDRON poly, tsxMATERIAL material);
tsxMATERIAL tsxPolyhGetIndexedMaterial(tsxPOLYHEDRON poly, int index);
/* Copies the object's material number `index` into `into`; 1 = success. */
int tsxPolyhGetMaterial(tsxPOLYHEDRON poly, tsxMATERIAL into, int index);
int tsxPolyhInitializeMaterials(tsxPOLYHEDRON poly);

/* ---- shaders ------------------------------------------------------------- */

tsxSHADERINFO tsxMaterialGetShaderInfo(tsxMATERIAL material, int slot);
int tsxShaderInfoGetShaderName(tsxSHADERINFO shader, char* name /* 256 bytes */);
int tsxShaderInfoGetParametersNumber(tsxSHADERINFO shader);
tsxPARAMVALUE tsxShaderInfoGetParameterValue(tsxSHADERINFO shader, int index);
int tsxParameterValueIsShaderInfo(tsxPARAMVALUE value);
tsxSHADERINFO tsxParameterValueGetShaderInfo(tsxPARAMVALUE value);
int tsxParameterValueGetType(tsxPARAMVALUE value);
/* Text: `data` is the address of a char pointer that receives the text.
 * Other types: the value's bytes are written to `data`. */
int tsxParameterValueGetData(tsxPARAMVALUE value, void* data);
/* Text: `data` points to NUL-terminated characters. Other types: the value's
 * bytes are read from `data`. */
int tsxParameterValueSetData(tsxPARAMVALUE value, const void* data);

/* ---- animation ----------------------------------------------------------- */

float tsxAnimGetBaseFramerate(void);
int tsxAnimSetActiveTime(float frame);
int tsxAnimSetPlayMode(int mode);

/* ---- vectors ------------------------------------------------------------- */

TVec3f* tsxAddVec3f(TVec3f* a, TVec3f* b);
TVec3f* tsxSubVec3f(TVec3f* a, TVec3f* b);
TVec3f* tsxMulScalar3f(TVec3f* a, float s);
float tsxNormalize3f(TVec3f* a); /* returns the length before normalising */
float tsxDistanceToPoint3f(TVec3f* a, TVec3f* b);
TVec3f* tsxTransformVect3f(TVec3f* out, TVec3f* in, tsxTXMX3f* transform);
TVec3f* tsxRotateVect3f(TVec3f* out, TVec3f* in, tsxTXMX3f* transform);
/* Fills `transform` with the rotation by `angle` about the line through
 * `point` along `axis`. */
int tsxMakeRotMx3f(TVec3f* point, TVec3f* axis, float angle, tsxTXMX3f* transform, int flags);

#ifdef __cplusplus
}
#endif

#endif /* TSXAPI43_H */
