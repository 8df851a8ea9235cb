// A geometry uploaded to the graphics card: vertex array, vertex and index buffers.
#pragma once

#include "frontend/Gl.h"
#include "frontend/ShapeGeometry.h"

namespace Frontend {

class GpuMesh {
public:
    GpuMesh();
    ~GpuMesh();
    GpuMesh(const GpuMesh&) = delete;
    GpuMesh& operator=(const GpuMesh&) = delete;

    // Replaces what the buffers hold.
    void Upload(const MeshGeometry& geometry);
    void Draw() const;
    bool empty() const { return count_ == 0; }
    int vertices() const { return vertexCount_; }

private:
    GLuint vao_ = 0;
    GLuint vertices_ = 0;
    GLuint indices_ = 0;
    GLsizei count_ = 0;
    int vertexCount_ = 0;
};

}  // namespace Frontend
