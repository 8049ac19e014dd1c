#!/usr/bin/python3
"""Writes a tiny image classifier for the tests: classifier.onnx and labels.txt.

Usage: make_classifier.py SPEC.json OUT_DIR

SPEC holds "labels" (K texts), "weights" (3 rows of K numbers: one row per
input channel), "bias" (K numbers) and "softmax" (true or false). The model
averages each channel of its 1x3x224x224 input and scores the classes with
one dense layer: GlobalAveragePool, Flatten, Gemm and, when asked, Softmax.
Run it with Debian's python3-onnx.
"""
import json
import os
import sys

import numpy as np
import onnx
from onnx import TensorProto, helper, numpy_helper


def main():
    spec_path, out_dir = sys.argv[1], sys.argv[2]
    with open(spec_path, encoding="utf-8") as f:
        spec = json.load(f)
    labels = spec["labels"]
    weights = np.array(spec["weights"], dtype=np.float32)
    bias = np.array(spec["bias"], dtype=np.float32)
    k = len(labels)
    assert weights.shape == (3, k) and bias.shape == (k,)

    nodes = [
        helper.make_node("GlobalAveragePool", ["input"], ["pooled"]),
        helper.make_node("Flatten", ["pooled"], ["flat"], axis=1),
        # Weights stored one row per class (transB), the layout OpenCV reads.
        helper.make_node("Gemm", ["flat", "W", "B"], ["scores" if spec["softmax"] else "output"], transB=1),
    ]
    if spec["softmax"]:
        nodes.append(helper.make_node("Softmax", ["scores"], ["output"], axis=1))
    graph = helper.make_graph(
        nodes,
        "tiny_classifier",
        [helper.make_tensor_value_info("input", TensorProto.FLOAT, [1, 3, 224, 224])],
        [helper.make_tensor_value_info("output", TensorProto.FLOAT, [1, k])],
        initializer=[numpy_helper.from_array(np.ascontiguousarray(weights.T), "W"), numpy_helper.from_array(bias, "B")],
    )
    model = helper.make_model(graph, opset_imports=[helper.make_opsetid("", 11)])
    onnx.checker.check_model(model)
    os.makedirs(out_dir, exist_ok=True)
    onnx.save(model, os.path.join(out_dir, "classifier.onnx"))
    with open(os.path.join(out_dir, "labels.txt"), "w", encoding="utf-8") as f:
        f.write("\n".join(labels) + "\n")


if __name__ == "__main__":
    main()
