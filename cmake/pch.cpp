// Compiles the product's precompiled standard headers; holds no code.
