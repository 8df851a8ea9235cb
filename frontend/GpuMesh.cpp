/*
 * Keeps one indexed triangle mesh in OpenGL buffers. The constructor records the vertex layout in
 * the vertex array, Upload refills the same buffers as often as wanted, and Draw needs only the
 * vertex array bound, with the caller's shader in use.
 */
#include "frontend/GpuMesh.h"

#include <cstddef>

namespace Frontend {

GpuMesh::GpuMesh() {
    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &vertices_);
    glGenBuffers(1, &indices_);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vertices_);
    // The vertex array remembers this binding, so Upload and Draw get the index buffer back by
    // binding the vertex array alone.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indices_);
    glEnableVertexAttribArray(0);
    // Each attribute keeps the array buffer bound at this call. A shader reads the position at
    // location 0 and the normal at location 1.
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                          reinterpret_cast<const void*>(offsetof(MeshVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                          reinterpret_cast<const void*>(offsetof(MeshVertex, normal)));
    glBindVertexArray(0);
}

GpuMesh::~GpuMesh() {
    glDeleteBuffers(1, &indices_);
    glDeleteBuffers(1, &vertices_);
    glDeleteVertexArrays(1, &vao_);
}

void GpuMesh::Upload(const MeshGeometry& geometry) {
    glBindVertexArray(vao_);
    // The array buffer binding is not part of the vertex array and has to be set again.
    glBindBuffer(GL_ARRAY_BUFFER, vertices_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(geometry.vertices.size() * sizeof(MeshVertex)),
                 geometry.vertices.data(), GL_STATIC_DRAW);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(geometry.indices.size() * sizeof(std::uint32_t)),
                 geometry.indices.data(), GL_STATIC_DRAW);
    glBindVertexArray(0);
    count_ = static_cast<GLsizei>(geometry.indices.size());
    vertexCount_ = static_cast<int>(geometry.vertices.size());
}

void GpuMesh::Draw() const {
    // Nothing uploaded yet, or a geometry without indices, draws nothing.
    if (count_ == 0) return;
    glBindVertexArray(vao_);
    glDrawElements(GL_TRIANGLES, count_, GL_UNSIGNED_INT, nullptr);
}

}  // namespace Frontend
