# Kernel stand-in: topology, geometry, the engine bridge, operations and primitives.
set(KRV_GEOMETRY_TEST_SOURCES
  ${CMAKE_CURRENT_SOURCE_DIR}/BrepBuilderTest.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/BridgeRoundTripTest.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/CurvesTest.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/CurveImporterTest.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/OperationsTest.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/PrimitivesTest.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/RevolveTest.cpp)
gvxkrv_add_test(krv_geometry_tests SOURCES ${KRV_GEOMETRY_TEST_SOURCES}
  ${CMAKE_CURRENT_SOURCE_DIR}/TopologyTest.cpp ${CMAKE_CURRENT_SOURCE_DIR}/SettersTest.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/ProfileOpsTest.cpp ${CMAKE_CURRENT_SOURCE_DIR}/BooleanTest.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/BridgeTest.cpp LIBS krv)
# The kinds of surfaces, B-spline definitions and approximations.
target_sources(krv_geometry_tests PRIVATE
  ${CMAKE_CURRENT_SOURCE_DIR}/SurfaceKindsTest.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/BsplineTest.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/ApproximationTest.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/ExternalGeometryTest.cpp)
# P-curves fitted on faces.
target_sources(krv_geometry_tests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/FaceParamTest.cpp)
# Curve-curve intersection and curve transforms.
target_sources(krv_geometry_tests PRIVATE
  ${CMAKE_CURRENT_SOURCE_DIR}/IntersectTest.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/CurveTransformTest.cpp)
