// A 4x4 row-major float matrix: the model-to-view transform of the view.
#pragma once

struct Matrix4 {
    float m[16] = {};

    void SetIdentity() {
        for (int i = 0; i < 16; ++i) m[i] = (i % 5 == 0) ? 1.0f : 0.0f;
    }
    // Adds to the translation column (elements 3, 7 and 11).
    void Translate(float x, float y, float z) {
        m[3] += x;
        m[7] += y;
        m[11] += z;
    }
    // this = a * b (a and b may be this matrix).
    void Multiply(const Matrix4& a, const Matrix4& b) {
        float r[16];
        for (int row = 0; row < 4; ++row) {
            for (int col = 0; col < 4; ++col) {
                float sum = 0.0f;
                for (int k = 0; k < 4; ++k) sum += a.m[row * 4 + k] * b.m[k * 4 + col];
                r[row * 4 + col] = sum;
            }
        }
        for (int i = 0; i < 16; ++i) m[i] = r[i];
    }
    // Multiplies rows 0, 1 and 2 (all four columns) by sx, sy and sz.
    void ScaleRows(float sx, float sy, float sz) {
        const float k[3] = {sx, sy, sz};
        for (int row = 0; row < 3; ++row) {
            for (int col = 0; col < 4; ++col) m[row * 4 + col] *= k[row];
        }
    }
};
